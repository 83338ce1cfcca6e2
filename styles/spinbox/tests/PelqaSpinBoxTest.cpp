// The spin-box wrappers, both variants through one typed test: values as set and as settled,
// and what happens when the inner box is gone or goes with the wrapper.

#include "styles/spinbox/PelqaSpinBox.h"

#include "styles/tests/TestApplication.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <type_traits>

namespace Pelqa::GUI {
namespace {

template <typename Wrapper>
struct Inner;
template <>
struct Inner<PelqaSpinBox> {
    using Box = QSpinBox;
    using Value = int;
};
template <>
struct Inner<PelqaSpinBoxDbl> {
    using Box = QDoubleSpinBox;
    using Value = double;
};

template <typename Wrapper>
class SpinBoxWrapperTest : public testing::Test {
protected:
    using Box = typename Inner<Wrapper>::Box;
    using ValueType = typename Inner<Wrapper>::Value;

    void SetUp() override
    {
        Style::TestApplication::ensure();
        wrapper = new Wrapper;
        wrapper->setMinimum(0);
        wrapper->setMaximum(99);
        inner = wrapper->template findChild<Box*>();
        ASSERT_TRUE(inner);
    }
    void TearDown() override { delete wrapper.data(); }

    QPointer<Wrapper> wrapper;
    QPointer<Box> inner;
};

using Wrappers = testing::Types<PelqaSpinBox, PelqaSpinBoxDbl>;
TYPED_TEST_SUITE(SpinBoxWrapperTest, Wrappers);

TYPED_TEST(SpinBoxWrapperTest, SetValueSettlesWhileUserChangesSettleWhenEditingEnds)
{
    using Value = typename TestFixture::ValueType;
    QSignalSpy changed(this->wrapper.data(), &TypeParam::valueChanged);
    QSignalSpy settled(this->wrapper.data(), &TypeParam::finalizedValue);

    this->wrapper->setValue(Value(42));
    EXPECT_EQ(this->inner->value(), Value(42));
    EXPECT_EQ(this->wrapper->property("value").template value<Value>(), Value(42));
    this->wrapper->setValue(Value(500));
    EXPECT_EQ(this->wrapper->value(), Value(99)) << "clamped by the inner box";
    emit this->inner->editingFinished();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(settled.count(), 0) << "a value set by the program is settled already";

    // A user's steps are reported one by one and settled once, when editing ends.
    this->inner->setValue(Value(7));
    this->inner->setValue(Value(8));
    EXPECT_EQ(settled.count(), 0);
    emit this->inner->editingFinished();
    emit this->inner->editingFinished();
    EXPECT_EQ(changed.count(), 4);
    ASSERT_EQ(settled.count(), 1);
    EXPECT_EQ(settled.at(0).at(0).template value<Value>(), Value(8));
}

// The program's own changes that move the value (a narrower range, fewer decimals) are no
// edit of the user's: the moved value is settled at once. A user's edit still open when the
// program moves it is reported, as moved, when it ends.
TYPED_TEST(SpinBoxWrapperTest, ValuesMovedByTheProgramAreSettledWithoutASignal)
{
    using Value = typename TestFixture::ValueType;
    QSignalSpy settled(this->wrapper.data(), &TypeParam::finalizedValue);
    const auto endEditing = [this] { emit this->inner->editingFinished(); };

    this->wrapper->setValue(Value(50));
    this->wrapper->setMaximum(Value(10));
    ASSERT_EQ(this->wrapper->value(), Value(10));
    endEditing();
    this->wrapper->setMinimum(Value(20)); // the range is 20..20
    ASSERT_EQ(this->wrapper->value(), Value(20));
    endEditing();
    if constexpr (std::is_same_v<TypeParam, PelqaSpinBoxDbl>) {
        this->wrapper->setMaximum(Value(30));
        this->wrapper->setValue(Value(21.6));
        this->wrapper->setDecimals(0);
        ASSERT_EQ(this->wrapper->value(), Value(22));
        endEditing();
    }
    EXPECT_EQ(settled.count(), 0);

    this->wrapper->setMaximum(Value(40));
    this->inner->setValue(Value(35)); // the user's step
    this->wrapper->setMaximum(Value(30));
    endEditing();
    ASSERT_EQ(settled.count(), 1);
    EXPECT_EQ(settled.at(0).at(0).template value<Value>(), Value(30));
}

TYPED_TEST(SpinBoxWrapperTest, GoneInnerBoxLeavesAWrapperThatAnswersDefaults)
{
    using Value = typename TestFixture::ValueType;
    this->wrapper->setValue(Value(3));
    delete this->inner.data();
    this->wrapper->setValue(Value(5));
    this->wrapper->setSuffix(QStringLiteral(" px"));
    this->wrapper->setMaximum(Value(10));
    this->wrapper->setButtonSymbols(QAbstractSpinBox::NoButtons);
    EXPECT_EQ(this->wrapper->value(), Value(5));
    EXPECT_EQ(this->wrapper->suffix(), QString());
    EXPECT_EQ(this->wrapper->cleanText(), QString());
}

TYPED_TEST(SpinBoxWrapperTest, DoubleClickAsksForThePopup)
{
    QSignalSpy popup(this->wrapper.data(), &SpinBoxWrapper::showPopup);
    auto* edit = this->inner->template findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(popup.count(), 1);
}

// A wrapper deleted while the user is typing in it: the box loses focus on the way out and
// reports the end of editing, which must not come back out of the half-deleted wrapper.
TYPED_TEST(SpinBoxWrapperTest, DeletingAFocusedWrapperSendsNothing)
{
    using Value = typename TestFixture::ValueType;
    QWidget window;
    this->wrapper->setParent(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    this->inner->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int settled = 0;
    QObject::connect(this->wrapper.data(), &TypeParam::finalizedValue, [&settled] { ++settled; });
    this->inner->setValue(Value(9));
    ASSERT_TRUE(this->inner->hasFocus());
    delete this->wrapper.data();
    EXPECT_EQ(settled, 0);
}

} // namespace
} // namespace Pelqa::GUI
