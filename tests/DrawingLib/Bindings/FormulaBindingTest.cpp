/*
 * Exercises the bindings that compute a value from their own inputs: a range mapping, a linear
 * conversion and a comparison. The first tests call Compute directly and need no running binding.
 * Later ones follow the result into the gauge, which is written after Start, or after a playing
 * data provider is attached, and left alone after Stop or detaching. Inputs may be plain values or
 * may themselves be targets of nested bindings, which the display name and the playing test rely
 * on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "BindingTestObjects.h"
#include "DrawingLib/Bindings/RangeFormulaBinding.h"
#include "DrawingLib/Bindings/UnitConversionBinding.h"
#include "DrawingLib/Bindings/ValueCompareBinding.h"
#include "support/FatalErrors.h"
#include "support/RecordingDataProvider.h"

using namespace Drawing;
using TestSupport::RecordingDataProvider;
using TestSupport::TestGauge;
using TestSupport::TestValueBinding;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Adds nothing to GaugeTest but a suite name; the inherited SetUp registers the types and each
// test gets its own gauge.
class FormulaBindingTest : public TestSupport::GaugeTest {};

TEST_F(FormulaBindingTest, RangeFormulaMapsLinearlyWithoutClamping)
{
    struct Case {
        float value, inBegin, inEnd, outBegin, outEnd, expected;
    };
    // The third row computes (5 - 0) / (10 - 0) = 0.5 and 100 + 0.5 * 100 = 150. The second and
    // fourth rows leave the input range and the result leaves the output range with them. The last
    // row has a reversed input range: (5 - 10) / (0 - 10) is again 0.5, giving 50.
    const Case cases[] = {
        {50, -100, 100, -100, 100, 50},
        {150, -100, 100, -100, 100, 150},
        {5, 0, 10, 100, 200, 150},
        {-5, 0, 10, 100, 200, 50},
        {5, 10, 0, 0, 100, 50},
    };
    auto* range = Bind<RangeFormulaBinding>(u"Level");
    for (const Case& c : cases) {
        range->SetInputValue(c.value);
        range->SetInRangeBegin(c.inBegin);
        range->SetInRangeEnd(c.inEnd);
        range->SetOutRangeBegin(c.outBegin);
        range->SetOutRangeEnd(c.outEnd);
        EXPECT_FLOAT_EQ(range->Compute(), c.expected) << c.value << " in " << c.inBegin << ".." << c.inEnd;
    }
    // Equal input bounds are not guarded: the quotient is written as it comes.
    range->SetInRangeBegin(1);
    range->SetInRangeEnd(1);
    // The value has to equal both bounds so that the quotient is 0 / 0, which is NaN; another
    // value would divide a nonzero number by zero and give an infinity.
    range->SetInputValue(1);
    EXPECT_TRUE(std::isnan(range->Compute()));
}

TEST_F(FormulaBindingTest, UnitConversionWritesAXPlusB)
{
    auto* unit = Bind<UnitConversionBinding>(u"Level");
    unit->SetA(2);
    unit->SetB(-1);
    unit->SetX(3);
    // 2 * 3 + -1 = 5, exact in float, so no tolerance is needed.
    EXPECT_EQ(unit->Compute(), 5.0f);
}

TEST_F(FormulaBindingTest, ValueCompareOutcomes)
{
    struct Case {
        ENUM_COMPARISON_OPERATOR op;
        float tolerance, first, second;
        bool invert, expected;
    };
    // Equal keeps a small margin even at tolerance 0: a difference of 0.0009 passes and 0.001 does
    // not. The sign of the tolerance has no effect there. Less and Greater are strict but widened
    // by the tolerance: 1.4 < 1.0 + 0.5 holds and 1.5 does not, 0.6 > 1.0 - 0.5 holds and 0.5 does
    // not. NaN makes the comparison false, and inversion comes last, so an inverted NaN comparison
    // is true.
    const Case cases[] = {
        {ComparisonEqual, 0, 1.0009f, 1.0f, false, true},
        {ComparisonEqual, 0, 1.001f, 1.0f, false, false},
        {ComparisonEqual, -0.5f, 1.5f, 1.0f, false, true},
        {ComparisonEqual, 0.5f, 1.6f, 1.0f, false, false},
        {ComparisonLess, 0.5f, 1.4f, 1.0f, false, true},
        {ComparisonLess, 0.5f, 1.5f, 1.0f, false, false},
        {ComparisonGreater, 0.5f, 0.6f, 1.0f, false, true},
        {ComparisonGreater, 0.5f, 0.5f, 1.0f, false, false},
        {ComparisonEqual, 0.5f, NaN, 1.0f, false, false},
        {ComparisonLess, 0.5f, NaN, 1.0f, false, false},
        {ComparisonGreater, 0.5f, 1.0f, NaN, false, false},
        {ComparisonEqual, 0.5f, NaN, 1.0f, true, true},
        {ComparisonLess, 0.5f, 1.4f, 1.0f, true, false},
    };
    auto* compare = Bind<ValueCompareBinding>(u"Alarm");
    for (const Case& c : cases) {
        // One binding serves every row, so all five inputs are set again to keep values from an
        // earlier row out.
        compare->SetCompareOperator(c.op);
        compare->SetCompareTolerance(c.tolerance);
        compare->SetFirstValue(c.first);
        compare->SetSecondValue(c.second);
        compare->SetInvertCondition(c.invert);
        EXPECT_EQ(compare->Compute(), c.expected)
            << c.op << " tolerance " << c.tolerance << ": " << c.first << ", " << c.second << " invert " << c.invert;
    }
}

TEST_F(FormulaBindingTest, ValueCompareWithUnknownOperatorIsBrokenInvariant)
{
    auto* compare = Bind<ValueCompareBinding>(u"Alarm");
    // The cast is needed because 7 is none of the operators used here; the setter takes it, and
    // the failure is expected from Compute.
    compare->SetCompareOperator(static_cast<ENUM_COMPARISON_OPERATOR>(7));
    EXPECT_BROKEN_INVARIANT(compare->Compute(), u"Not implemented.");
}

TEST_F(FormulaBindingTest, ValueCompareDisplayNameShowsTheFormula)
{
    auto* compare = Bind<ValueCompareBinding>(u"Alarm");
    compare->SetFirstValue(1);
    compare->SetSecondValue(2);
    compare->SetCompareOperator(ComparisonLess);
    compare->SetInvertCondition(true);
    StringBuffer name;
    compare->GetDisplayName(name);
    EXPECT_EQ(name, u"!(1 < 2)");

    auto range = MakeRefCounted<RangeFormulaBinding>();
    range->SetTargetPropertyName(StringBuffer(u"FirstValue"));
    // Once FirstValue is bound, the name shows the nested binding's type in braces in place of the
    // stored 1.
    compare->InsertBinding(0, range.Get());
    compare->SetSecondValue(10);
    compare->SetCompareOperator(ComparisonGreater);
    compare->SetInvertCondition(false);
    // The same buffer is passed again with the old text in it; the exact match below shows that
    // the text is replaced, not appended to.
    compare->GetDisplayName(name);
    EXPECT_EQ(name, u"{RangeFormulaBinding} > 10");
}

TEST_F(FormulaBindingTest, WritesOnlyWhileStarted)
{
    auto* range = Bind<RangeFormulaBinding>(u"Level");
    range->SetInputValue(40);
    // The input is stored but not written, since the binding has not been started.
    EXPECT_EQ(gauge->level, 0.0f);

    range->Start();
    EXPECT_EQ(gauge->level, 40.0f);
    range->SetInputValue(60);
    EXPECT_EQ(gauge->level, 60.0f);
    // Not an input: the target is not written again.
    gauge->level = 0;
    // The 0 put into the level acts as a marker: another write would bring back 60.
    range->SetConvertParams(nullptr);
    EXPECT_EQ(gauge->level, 0.0f);

    range->Stop();
    range->SetInputValue(70);
    EXPECT_EQ(gauge->level, 0.0f);
}

TEST_F(FormulaBindingTest, BoundInputDrivesTheFormulaWhilePlaying)
{
    auto* compare = Bind<ValueCompareBinding>(u"Alarm");
    compare->SetCompareOperator(ComparisonGreater);
    compare->SetSecondValue(10);
    // With no tolerance the limit is exactly 10, so 12 turns the alarm on and 9 turns it off.
    compare->SetCompareTolerance(0);
    auto channel = MakeRefCounted<TestValueBinding<FloatPDTraits>>();
    channel->SetTargetPropertyName(StringBuffer(u"FirstValue"));
    compare->InsertBinding(0, channel.Get());

    RecordingDataProvider provider;
    provider.playing = true;
    // Neither binding is started by hand; attaching a provider that is playing does it.
    gauge->AttachDataProvider(&provider);
    EXPECT_FALSE(gauge->alarm);
    channel->SetValue(12);
    EXPECT_TRUE(gauge->alarm);
    channel->SetValue(9);
    EXPECT_FALSE(gauge->alarm);

    // The gauge belongs to the fixture and outlives this local provider, so it is detached before
    // the test ends. The 12 that follows would turn the alarm on if the comparison still ran.
    gauge->DetachDataProvider(&provider);
    channel->SetValue(12);
    EXPECT_FALSE(gauge->alarm);
}

TEST_F(FormulaBindingTest, CopyCarriesInputsAndStartsInactive)
{
    auto* compare = Bind<ValueCompareBinding>(u"Alarm");
    compare->SetFirstValue(3);
    compare->SetSecondValue(4);
    compare->SetCompareOperator(ComparisonLess);
    compare->SetCompareTolerance(0.25f);
    compare->SetInvertCondition(true);
    compare->Start();

    // Clone returns a new object, and adoptRef takes over its reference instead of adding one. The
    // source is running at this point, which makes the check for an inactive copy meaningful.
    RefCountedPtr<ValueCompareBinding> copy(compare->Clone(), adoptRef);
    EXPECT_FALSE(copy->IsStarted());
    EXPECT_EQ(copy->GetFirstValue(), 3.0f);
    EXPECT_EQ(copy->GetSecondValue(), 4.0f);
    EXPECT_EQ(copy->GetCompareOperator(), ComparisonLess);
    EXPECT_EQ(copy->GetCompareTolerance(), 0.25f);
    EXPECT_TRUE(copy->GetInvertCondition());
    EXPECT_EQ(copy->GetTargetPropertyName(), u"Alarm");
}

} // namespace
