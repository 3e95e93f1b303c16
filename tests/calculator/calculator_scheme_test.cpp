/*
 * Drives the loan calculator through its authored scene: texts are typed, a scheme is toggled,
 * Calculate is pressed, and the summary labels and monthly rows are read back as text. The fixture
 * opens the calculator once, and each later ButtonCalculateScheme clears the fields and the
 * choice, so one test can run many cases on the same controller. ButtonBackToInput returns from a
 * result to the input panel. The money formatting tests need no scene, as they call static
 * functions of the controller.
 */
#include "calculator/calculator_scheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/sim_platform.h"
#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"

namespace orv {
namespace {

// The authored calculator of the sample, below a stand-in for the main menu.
const std::string kScene = std::string(ORVANTA_SOURCE_DIR) + "/tests/calculator/calculator_scene.json";

using Row = std::vector<std::string>;  // month, balance before, principal, interest, instalment, after

// What a user types, kept as text because parsing is part of what is tested. The defaults are the
// worked example: 20 percent down on 1,000,000,000 leaves 800,000,000 to finance over 120 months.
// A test names only the fields it changes.
struct Inputs {
  std::string price = "1000000000";
  std::string downpayment = "20";
  std::string years = "10";
  std::string rate = "10";
  StatusScheme scheme = StatusScheme::Flat;
};

class CalculatorSchemeTest : public testing::Test {
 protected:
  // The device is installed before the scene is loaded, so the controller finds it from its start.
  // ButtonCalculateScheme then opens the calculator with empty fields.
  CalculatorSchemeTest() : sim({.dataDir = testing::TempDir()}) {
    runtime.Context().InstallServices({.device = &sim.device});
    runtime.SetScene(LoadSceneManifest(kScene, PlaceholderAssets()));
    calc = FindController<CalculatorScheme>();
    calc->ButtonCalculateScheme();
  }

  void Enter(const Inputs& in) {
    calc->infieldUnitPrice->Type(in.price);
    calc->infieldDownpayment->Type(in.downpayment);
    calc->infieldLoanDuration->Type(in.years);
    // The enum value is the toggle's index in the list. The scheme is chosen before the rate is
    // typed because the rate's group is not interactable until a toggle is on.
    calc->listToggleInterestCalculate[static_cast<int>(in.scheme)]->SetIsOn(true);
    calc->infieldInterestYear->Type(in.rate);
  }

  // Enters the inputs and presses Calculate as a user would.
  void Calculate(const Inputs& in) {
    Enter(in);
    // A failed assertion here leaves only this helper; the calling test goes on with its own
    // checks.
    ASSERT_TRUE(calc->btnCalculate->Press()) << "Calculate is not usable";
  }

  // Reads the six columns by child position, so the order of the row's children in the scene is
  // part of what is checked. The index counts from 0 while the month shown counts from 1.
  Row RowTexts(int index) const {
    Transform& row = calc->transDetail->GetChild(index);
    Row texts;
    for (int column = 0; column < 6; ++column)
      texts.push_back(row.GetChild(column).GetObject().GetComponent<Text>()->text);
    return texts;
  }

  // Counts active rows rather than children, since rows of an earlier, longer loan stay in the
  // table as inactive children.
  int ActiveRows() const {
    int active = 0;
    for (int i = 0; i < calc->transDetail->ChildCount(); ++i)
      active += calc->transDetail->GetChild(i).GetObject().Active();
    return active;
  }

  // Declared before the runtime so that it is destroyed after it, as the runtime's context holds a
  // pointer to its device.
  SimPlatform sim;
  Runtime runtime;
  CalculatorScheme* calc = nullptr;
};

TEST_F(CalculatorSchemeTest, WorkedExampleShowsItsTextsUnderEveryScheme) {
  struct Case {
    StatusScheme scheme;
    const char* label;
    const char* instalment;  // none when the row is hidden
    const char* totalInterest;
    const char* total;
    std::vector<std::pair<int, Row>> rows;
  };
  // Every scheme finances 800,000,000 at 10 / 12 percent a month. Flat charges interest on the
  // full sum each month: 6,666,667 times 120 gives 800,000,000. Efektif keeps the same principal
  // but charges the remaining balance, so month 2 costs 793,333,333 x 0.8333 percent = 6,611,111.
  // Anuitas keeps the instalment level, and its principal grows as the interest falls.
  const Case cases[] = {
      {StatusScheme::Flat, "Bunga Flat", "Rp. 13.333.333", "Rp. 800.000.000", "Rp. 1.600.000.000",
       {{0, {"1", "Rp. 800.000.000", "Rp. 6.666.667", "Rp. 6.666.667", "Rp. 13.333.333", "Rp. 793.333.333"}},
        {119, {"120", "Rp. 6.666.667", "Rp. 6.666.667", "Rp. 6.666.667", "Rp. 13.333.333", "Rp. 0"}}}},
      {StatusScheme::Efective, "Bunga Efektif", nullptr, "Rp. 403.333.333", "Rp. 1.203.333.333",
       {{0, {"1", "Rp. 800.000.000", "Rp. 6.666.667", "Rp. 6.666.667", "Rp. 13.333.333", "Rp. 793.333.333"}},
        {1, {"2", "Rp. 793.333.333", "Rp. 6.666.667", "Rp. 6.611.111", "Rp. 13.277.778", "Rp. 786.666.667"}},
        {119, {"120", "Rp. 6.666.667", "Rp. 6.666.667", "Rp. 55.556", "Rp. 6.722.222", "Rp. 0"}}}},
      {StatusScheme::Anuitas, "Bunga Anuitas", "Rp. 10.572.059", "Rp. 468.647.074", "Rp. 1.268.647.074",
       {{0, {"1", "Rp. 800.000.000", "Rp. 3.905.392", "Rp. 6.666.667", "Rp. 10.572.059", "Rp. 796.094.608"}},
        {1, {"2", "Rp. 796.094.608", "Rp. 3.937.937", "Rp. 6.634.122", "Rp. 10.572.059", "Rp. 792.156.670"}},
        {119, {"120", "Rp. 10.484.687", "Rp. 10.484.687", "Rp. 87.372", "Rp. 10.572.059", "Rp. 0"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    calc->ButtonCalculateScheme();
    Calculate({.scheme = c.scheme});
    EXPECT_FALSE(calc->panelInput->Active());
    EXPECT_TRUE(calc->panelOutput->ActiveInTree());
    EXPECT_FALSE(calc->panelOutputDetail->Active());
    EXPECT_EQ(calc->txtSchemeLabel->text, c.label);
    EXPECT_EQ(calc->txtOutUnitPrice->text, "Rp. 1.000.000.000");
    EXPECT_EQ(calc->txtOutDownpaymentPrice->text, "Rp. 200.000.000");
    EXPECT_EQ(calc->txtOutKprPrice->text, "Rp. 800.000.000");
    EXPECT_EQ(calc->txtOutKprPrice2->text, "Rp. 800.000.000");
    // Efektif has no single instalment, since its payment shrinks every month, so the row for it
    // must be hidden.
    EXPECT_EQ(calc->panelOutCreditPrice->Active(), c.instalment != nullptr);
    if (c.instalment) {
      EXPECT_EQ(calc->txtOutCreditPrice->text, c.instalment);
    }
    EXPECT_EQ(calc->txtOutTotalInterestPrice->text, c.totalInterest);
    EXPECT_EQ(calc->txtOutTotalInterestPrice2->text, c.totalInterest);
    EXPECT_EQ(calc->txtOutTotalCredit->text, c.total);
    EXPECT_EQ(calc->DurationLoan, Decimal(120));
    // The unrounded monthly rate, in percent. Rounding it early would shift the totals, so amounts
    // are rounded only for display.
    EXPECT_EQ(calc->InterestMonth.ToString(), "0.8333333333333333333333333333");
    EXPECT_EQ(ActiveRows(), 120);
    for (const auto& [index, texts] : c.rows) EXPECT_EQ(RowTexts(index), texts) << "row " << index;
  }
}

TEST_F(CalculatorSchemeTest, FlatColumnsTwoToFourAreTheSameEveryMonth) {
  // 800,000,000 / 24 = 33,333,333 principal, and 7.5 / 12 = 0.625 percent of 800,000,000 is
  // 5,000,000 interest. The instalment is rounded from the exact sum of the two.
  Calculate({.years = "2", .rate = "7.5"});
  for (int i = 0; i < 24; ++i) {
    Row row = RowTexts(i);
    EXPECT_EQ(row[2], "Rp. 33.333.333");
    EXPECT_EQ(row[3], "Rp. 5.000.000");
    EXPECT_EQ(row[4], "Rp. 38.333.333");
  }
}

TEST_F(CalculatorSchemeTest, AnExactHalfRoundsToTheEvenRupiah) {
  // Over 12 months without interest, 30 / 12 = 2.5 goes down to 2 and 42 / 12 = 3.5 goes up to 4.
  // Rounding halves upwards would give 3 for the first.
  const std::pair<const char*, const char*> cases[] = {{"30", "Rp. 2"}, {"42", "Rp. 4"}};
  for (const auto& [price, instalment] : cases) {
    calc->ButtonCalculateScheme();
    Calculate({.price = price, .downpayment = "0", .years = "1", .rate = "0"});
    EXPECT_EQ(calc->txtOutCreditPrice->text, instalment) << price;
  }
}

// A down payment over 100 percent is not refused: the financed sum turns negative and the sign
// runs through every figure. At 150 percent, -500,000,000 over 120 months is -4,166,667 principal
// and as much interest, an instalment of -8,333,333. For Efektif the interest sums to 60.5 times
// that first month's, -252,083,333.
TEST_F(CalculatorSchemeTest, DownPaymentOfAllOrMoreThanThePrice) {
  struct Case {
    std::string downpayment;
    StatusScheme scheme;
    const char* financed;
    const char* instalment;
    const char* totalInterest;
    const char* total;
  };
  const Case cases[] = {
      {"100", StatusScheme::Flat, "Rp. 0", "Rp. 0", "Rp. 0", "Rp. 0"},
      {"100", StatusScheme::Efective, "Rp. 0", nullptr, "Rp. 0", "Rp. 0"},
      {"100", StatusScheme::Anuitas, "Rp. 0", "Rp. 0", "Rp. 0", "Rp. 0"},
      {"150", StatusScheme::Flat, "Rp. -500.000.000", "Rp. -8.333.333", "Rp. -500.000.000", "Rp. -1.000.000.000"},
      {"150", StatusScheme::Efective, "Rp. -500.000.000", nullptr, "Rp. -252.083.333", "Rp. -752.083.333"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.downpayment + " " + std::string(EnumName(c.scheme)));
    calc->ButtonCalculateScheme();
    Calculate({.downpayment = c.downpayment, .scheme = c.scheme});
    EXPECT_EQ(calc->txtOutKprPrice->text, c.financed);
    if (c.instalment) {
      EXPECT_EQ(calc->txtOutCreditPrice->text, c.instalment);
    }
    EXPECT_EQ(calc->txtOutTotalInterestPrice->text, c.totalInterest);
    EXPECT_EQ(calc->txtOutTotalCredit->text, c.total);
  }
}

TEST_F(CalculatorSchemeTest, FractionsOfAYearGiveMonthsAndAFractionOfAMonthOneMoreRow) {
  Calculate({.price = "1800", .downpayment = "0", .years = "1.5", .rate = "0"});
  EXPECT_EQ(calc->DurationLoan, Decimal(18));
  EXPECT_EQ(ActiveRows(), 18);
  EXPECT_EQ(RowTexts(17), (Row{"18", "Rp. 100", "Rp. 100", "Rp. 0", "Rp. 100", "Rp. 0"}));

  calc->ButtonBackToInput();
  // 0.1 years is 1.2 months, which takes two rows. The principal is 1200 / 1.2 = 1000 in both of
  // them, so row 2 starts from 200 and ends at -800: the last row is not cut down to what is left.
  Calculate({.price = "1200", .downpayment = "0", .years = "0.1", .rate = "0"});
  EXPECT_EQ(calc->DurationLoan.ToString(), "1.2");
  EXPECT_EQ(ActiveRows(), 2);
  EXPECT_EQ(RowTexts(1), (Row{"2", "Rp. 200", "Rp. 1.000", "Rp. 0", "Rp. 1.000", "Rp. -800"}));
}

TEST_F(CalculatorSchemeTest, PriceAndDurationFollowTheRegionRateAndDownPaymentReadACommaAsTheDecimalPoint) {
  struct Case {
    const char* locale;
    Inputs in;
    const char* downpayment;  // none: the computation is refused
    int months;
  };
  const Case cases[] = {
      {"en-US", {.price = "1,000,000,000", .downpayment = "20.5", .years = "1.5"}, "Rp. 205.000.000", 18},
      {"id-ID", {.price = "1.000.000.000", .downpayment = "20.5", .years = "1,5"}, "Rp. 205.000.000", 18},
      {"id-ID", {.price = "1000000000,5", .downpayment = "20", .years = "10"}, "Rp. 200.000.000", 120},
      {"id-ID", {.price = "1000000000", .downpayment = "10,5", .years = "10"}, "Rp. 105.000.000", 120},
      {"en-US", {.price = "1000000000", .downpayment = "10,5", .years = "10"}, "Rp. 105.000.000", 120},
      {"en-US", {.price = "1000000000", .downpayment = "10.5", .years = "10", .rate = "7,5"}, "Rp. 105.000.000", 120},
      {"de-DE", {.price = "1.000.000.000", .rate = "7.5"}, "Rp. 200.000.000", 120},
      {"en-US", {.price = "1.000.000.000"}, nullptr, 0},
      {"id-ID", {.price = "1,000,000,000"}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.in.price);
    sim.device.SetLocaleTag(c.locale);
    calc->ButtonCalculateScheme();
    Calculate(c.in);
    if (!c.downpayment) {
      EXPECT_FALSE(calc->panelOutput->Active());
      EXPECT_EQ(calc->txtNotification->text, "Unit price is not a number");
      // A refused computation leaves no result to compare; the next round reopens the calculator.
      continue;
    }
    EXPECT_EQ(calc->txtOutDownpaymentPrice->text, c.downpayment);
    EXPECT_EQ(calc->DurationLoan, Decimal(c.months));
  }
  // The rate is compared as a number rather than through rounded money, so a comma read as a group
  // separator, giving 105, would show at once.
  for (const char* rate : {"10,5", "10.5"}) {
    sim.device.SetLocaleTag("id-ID");
    calc->ButtonCalculateScheme();
    Calculate({.rate = rate});
    EXPECT_EQ(calc->InterestYear, *Decimal::Parse("10.5")) << rate;
  }
}

TEST(CalculatorMoneyText, GroupsDigitsInThreesAfterRp) {
  // The minus sign does not count as a digit: -100 gets no dot, and -123456 is grouped as 123.456
  // after the sign. An empty text gives just the prefix.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "Rp. 0"},           {"7", "Rp. 7"},
      {"42", "Rp. 42"},         {"100", "Rp. 100"},
      {"1000", "Rp. 1.000"},    {"100000", "Rp. 100.000"},
      {"1234567", "Rp. 1.234.567"}, {"1000000000", "Rp. 1.000.000.000"},
      {"-100", "Rp. -100"},     {"-1000", "Rp. -1.000"},
      {"-123456", "Rp. -123.456"}, {"", "Rp. "},
  };
  // A table row's label is written over: a shorter text after a longer one leaves nothing behind.
  std::string label = "Rp. 999.999.999.999";
  for (const auto& [argument, money] : cases) {
    EXPECT_EQ(CalculatorScheme::StringConfig1(argument), money) << argument;
    CalculatorScheme::StringConfig1(argument, label);
    EXPECT_EQ(label, money) << argument;
  }
}

// An amount's money text is written from the rounded number itself where it fits 64 bits: the same
// text as StringConfig1 of its printed digits, across the group lengths, signs, ties and that limit.
TEST(CalculatorMoneyText, AnAmountReadsAsStringConfig1OfItsRoundedDigits) {
  // 999.5 rounds to 1000 and so gains a group. 9223372036854775807 is the largest signed 64-bit
  // value; the same with .5 fits before rounding but not after, so the limit has to be tested on
  // the rounded number. The last amount is 2^96 - 1, far beyond 64 bits.
  const char* amounts[] = {"0",    "-0.4",  "0.5",  "1.5",  "-2.5", "999.5", "1000", "-999999.5",
                           "12345678.49", "793333333.333333333333", "10000000000000",
                           "9223372036854775807", "-9223372036854775807", "9223372036854775807.5",
                           "9223372036854775808", "-9223372036854775808", "79228162514264337593543950335"};
  std::string label = "Rp. 999.999.999.999.999";
  for (const char* amount : amounts) {
    const Decimal value = *Decimal::Parse(amount);
    CalculatorScheme::MoneyText(value, label);
    EXPECT_EQ(label, CalculatorScheme::StringConfig1(value.Round().ToString())) << amount;
  }
}

// One long walk in which each step builds on the state before it, so steps cannot be reordered or
// dropped alone. Calculate and the rate group are checked separately: the group depends only on a
// scheme being chosen, the button also on the four fields.
TEST_F(CalculatorSchemeTest, CalculateIsUsableExactlyWhenAllFieldsAreFilledAndASchemeIsChosen) {
  Button& calculate = *calc->btnCalculate;
  PanelGroup& rateGroup = *calc->cvsgrpInterestYear;
  EXPECT_FALSE(calculate.interactable);
  EXPECT_EQ(rateGroup.alpha, 0.5f);
  EXPECT_FALSE(rateGroup.interactable);

  calc->infieldUnitPrice->Type("1000");
  calc->infieldDownpayment->Type("10");
  calc->infieldLoanDuration->Type(" 5");
  calc->infieldInterestYear->Type("5 ");
  EXPECT_FALSE(calculate.interactable) << "no scheme yet";
  calc->listToggleInterestCalculate[2]->SetIsOn(true);
  EXPECT_FALSE(calculate.interactable) << "a text that starts with a blank is empty";
  EXPECT_EQ(rateGroup.alpha, 1.0f);
  EXPECT_TRUE(rateGroup.interactable);
  calc->infieldLoanDuration->Type("5");
  EXPECT_TRUE(calculate.interactable) << "a text that ends with a blank is filled";

  // Choosing another scheme turns the earlier toggle off through their group. The button must come
  // out usable even though one toggle goes off in the same change.
  calc->listToggleInterestCalculate[0]->SetIsOn(true);
  EXPECT_FALSE(calc->listToggleInterestCalculate[2]->isOn);
  EXPECT_EQ(calc->status, StatusScheme::Flat);
  EXPECT_EQ(calc->txtSchemeLabel->text, "Bunga Flat");
  EXPECT_TRUE(calculate.interactable);

  calc->infieldDownpayment->Type("");
  EXPECT_FALSE(calculate.interactable);
  // Zero counts as filled: the check looks at the text, not at its value.
  calc->infieldDownpayment->Type("0");
  EXPECT_TRUE(calculate.interactable);

  // Where the group lets the chosen toggle go off, the scheme stays but the rate locks again.
  calc->listToggleInterestCalculate[0]->group->allowSwitchOff = true;
  calc->listToggleInterestCalculate[0]->SetIsOn(false);
  EXPECT_FALSE(calculate.interactable);
  EXPECT_EQ(rateGroup.alpha, 0.5f);
  EXPECT_FALSE(rateGroup.interactable);
  EXPECT_EQ(calc->status, StatusScheme::Flat);
  EXPECT_EQ(calc->txtSchemeLabel->text, "Bunga Flat");

  // Reopening clears every field and the choice, whatever the group allows.
  calc->listToggleInterestCalculate[0]->group->allowSwitchOff = false;
  calc->listToggleInterestCalculate[1]->SetIsOn(true);
  EXPECT_TRUE(calculate.interactable);
  calc->ButtonBackInput();
  EXPECT_TRUE(calc->panelMainMenu->Active());
  EXPECT_EQ(calc->infieldUnitPrice->text, "1000") << "typed values stay until the next opening";
  calc->ButtonCalculateScheme();
  for (const auto& field : {calc->infieldUnitPrice, calc->infieldDownpayment, calc->infieldLoanDuration,
                            calc->infieldInterestYear})
    EXPECT_EQ(field->text, "");
  for (const auto& toggle : calc->listToggleInterestCalculate) EXPECT_FALSE(toggle->isOn);
  EXPECT_FALSE(calculate.interactable);
  EXPECT_EQ(rateGroup.alpha, 0.5f);
  calc->infieldUnitPrice->Type("1");
  calc->infieldDownpayment->Type("1");
  calc->infieldLoanDuration->Type("1");
  calc->infieldInterestYear->Type("1");
  // All four fields are filled again, so only the missing scheme can keep the button locked. A
  // status left over from before the reopening must not count.
  EXPECT_FALSE(calculate.interactable) << "the cleared choice counts as no scheme";
}

// The table only grows: 10 years make 120 rows, 1 year then uses 12 of them, and 15 years add 60
// to reach 180.
TEST_F(CalculatorSchemeTest, RowsAreMadeOnceAndAShorterLoanLeavesTheRestInactive) {
  Calculate({.years = "10"});
  ASSERT_EQ(calc->transDetail->ChildCount(), 120);
  Object* firstRow = &calc->transDetail->GetChild(0).GetObject();
  Object* lastRow = &calc->transDetail->GetChild(119).GetObject();

  calc->ButtonBackToInput();
  Calculate({.years = "1", .scheme = StatusScheme::Efective});
  EXPECT_EQ(calc->transDetail->ChildCount(), 120);
  EXPECT_EQ(ActiveRows(), 12);
  EXPECT_TRUE(calc->transDetail->GetChild(11).GetObject().Active());
  EXPECT_FALSE(calc->transDetail->GetChild(12).GetObject().Active());
  // Row 12 held a mid-loan balance under the 10-year loan, so a zero here shows that reused rows
  // are written anew.
  EXPECT_EQ(RowTexts(11)[5], "Rp. 0");

  calc->ButtonBackToInput();
  Calculate({.years = "15", .scheme = StatusScheme::Anuitas});
  EXPECT_EQ(calc->transDetail->ChildCount(), 180);
  EXPECT_EQ(ActiveRows(), 180);
  // Equal addresses show that the old rows were kept and used again rather than destroyed and
  // rebuilt.
  EXPECT_EQ(&calc->transDetail->GetChild(0).GetObject(), firstRow);
  EXPECT_EQ(&calc->transDetail->GetChild(119).GetObject(), lastRow);
  EXPECT_EQ(RowTexts(179)[5], "Rp. 0");
}

TEST_F(CalculatorSchemeTest, AComputationThatCannotCompleteKeepsTheInputAndNamesIt) {
  struct Case {
    Inputs in;
    const char* message;
  };
  // The cases go from texts that do not parse, through values outside their limits, to figures
  // that fail only in the arithmetic. 1e9 is refused because exponents are not read. A duration of
  // 10^32 still gets the 100-year message rather than one about its size. A rate of 0 is refused
  // for Anuitas only; other tests compute with it under Flat.
  const Case cases[] = {
      {{.price = "satu milyar"}, "Unit price is not a number"},
      {{.price = "1e9"}, "Unit price is not a number"},
      {{.price = "100000000000000000000000000000"}, "Unit price is too large"},
      {{.downpayment = "-"}, "Down payment is not a number"},
      {{.years = "ten"}, "Loan duration is not a number"},
      {{.years = "0"}, "Loan duration must be more than 0"},
      {{.years = "-5"}, "Loan duration must be more than 0"},
      {{.years = "101"}, "Loan duration must be at most 100 years"},
      {{.years = "100000000000000000000000000000000"}, "Loan duration must be at most 100 years"},
      {{.rate = "."}, "Interest rate is not a number"},
      {{.rate = "0", .scheme = StatusScheme::Anuitas}, "Interest rate must be more than 0 for Bunga Anuitas"},
      {{.years = "100", .rate = "100000", .scheme = StatusScheme::Anuitas},
       "Interest rate is out of range for this loan duration"},
      {{.price = "79228162514264337593543950335", .scheme = StatusScheme::Efective},
       "The figures are too large to compute"},
      {{.rate = "1000000000000000000000"}, "The figures are too large to compute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A good result first, so a stale one would have something to show.
    calc->ButtonCalculateScheme();
    Calculate({});
    calc->ButtonBackToInput();
    // Hidden by hand, so that finding it active further down proves that this case's failure
    // opened it.
    calc->panelNotification->SetActive(false);

    calc->ButtonCalculateScheme();
    Calculate(c.in);
    EXPECT_TRUE(calc->panelCalculator->Active());
    EXPECT_TRUE(calc->panelInput->Active());
    // The earlier good result must not reappear beside the message: neither output panel may be
    // open.
    EXPECT_FALSE(calc->panelOutput->Active());
    EXPECT_FALSE(calc->panelOutputDetail->Active());
    EXPECT_TRUE(calc->panelNotification->ActiveInTree());
    EXPECT_EQ(calc->txtNotification->text, c.message);
    EXPECT_TRUE(runtime.Log().Contains(std::string("Calculator: cannot compute: ") + c.message));
    EXPECT_TRUE(calc->btnCalculate->interactable) << "the input can be corrected and computed again";
  }
}

}  // namespace
}  // namespace orv
