#pragma once
// The built-in preset file of an edition as its tests read it: the elements the loader returns,
// and every Param of the XML held against the edition's table.

#include "engines/common/params/ParamTable.h"
#include "engines/common/params/PresetFile.h"
#include "resources/PelqaResources.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace Pelqa::ParamsTest {

inline std::vector<Params::PresetElement> builtinElements(const char* path)
{
    Resources::initPresets();
    return Params::readPresetFile(QString::fromLatin1(path));
}

// Every Param of the file names an id of the table with the table's kind (as the file's control
// type number) and label, and carries a value exactly when the table gives the id a field; the
// file holds `paramCount` of them.
template <class Block>
void expectPresetFileAgreesWithTable(const char* path, const Params::ParamTable<Block>& table,
                                     const std::map<Params::RowKind, int>& controlType, int paramCount)
{
    Resources::initPresets();
    QFile file(QString::fromLatin1(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int params = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("Param"))
            continue;
        ++params;
        const auto attributes = xml.attributes();
        const int32_t id = attributes.value(QLatin1String("Id")).toInt();
        SCOPED_TRACE(testing::Message() << "id " << id);
        const Params::ParamRow<Block>* row = Params::findRow(table, id);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(controlType.count(row->kind), 1u);
        EXPECT_EQ(attributes.value(QLatin1String("CT")).toInt(), controlType.at(row->kind));
        EXPECT_EQ(attributes.value(QLatin1String("Name")).toString(), QString::fromUtf8(row->label ? row->label : ""));
        EXPECT_EQ(attributes.hasAttribute(QLatin1String("Value")), row->flag || row->number);
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(params, paramCount);
}

} // namespace Pelqa::ParamsTest
