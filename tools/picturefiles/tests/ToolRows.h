#pragma once
// Tables of cases run with each of the three tools: a row per tool and case, named after both
// ("ofx_svgz_bomb"), so that a failure says which tool and which case.

#include "plugins/testsupport/ToolCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Pelqa::PictureTest {

// Every case once for each tool; Case has a std::string name and a PluginTest::Tool tool.
template <typename Case>
std::vector<Case> perTool(const std::vector<Case>& cases)
{
    using Pelqa::PluginTest::Tool;
    std::vector<Case> rows;
    for (const auto& [tool, name] :
         {std::pair{Tool::OfxRender, std::string("ofx")}, std::pair{Tool::AeRender, std::string("ae")},
          std::pair{Tool::ChildRender, std::string("child")}})
        for (Case c : cases) {
            c.tool = tool;
            c.name = name + "_" + c.name;
            rows.push_back(c);
        }
    return rows;
}

// The row's name as the test's name.
template <typename Case>
std::string rowName(const testing::TestParamInfo<Case>& row)
{
    return row.param.name;
}

} // namespace Pelqa::PictureTest
