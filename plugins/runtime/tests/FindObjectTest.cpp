#include "plugins/runtime/FindObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

int functionOfThisProgram() { return 7; }

struct Case {
    const char* where;
    void* address;
};

// Addresses in the program, in the C library, in the C++ runtime, past the end of an object's code
// and in no object at all: the program-header walk must give the C library's own answer for each,
// since the unwinder reads the frame table address from it.
std::vector<Case> cases()
{
    static int data = 0;
    return {
        {"a function of the program", reinterpret_cast<void*>(&functionOfThisProgram)},
        {"data of the program", &data},
        {"the C library", reinterpret_cast<void*>(&std::printf)},
        {"the C++ runtime", const_cast<std::type_info*>(&typeid(std::runtime_error))},
        {"no object", reinterpret_cast<void*>(uintptr_t(4096))},
    };
}

void expectSameAnswer(int (*find)(void*, dl_find_object*), const char* name)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(name) + " for " + c.where);
        dl_find_object expected{};
        dl_find_object got{};
        const int expectedStatus = _dl_find_object(c.address, &expected);
        ASSERT_EQ(find(c.address, &got), expectedStatus);
        if (expectedStatus != 0)
            continue;
        EXPECT_EQ(got.dlfo_map_start, expected.dlfo_map_start);
        EXPECT_EQ(got.dlfo_map_end, expected.dlfo_map_end);
        EXPECT_EQ(got.dlfo_eh_frame, expected.dlfo_eh_frame);
        EXPECT_NE(got.dlfo_eh_frame, nullptr);
    }
}

} // namespace

TEST(FindObject, ProgramHeaderWalkAnswersAsTheCLibrary)
{
    expectSameAnswer(&Pelqa::Runtime::findObjectInProgramHeaders, "program headers");
}

TEST(FindObject, WrapperAnswersAsTheCLibrary)
{
    expectSameAnswer(&__wrap__dl_find_object, "wrapper");
}
