// Opening and leaving the calculator, the readiness of Calculate and the money text.
#include "app/message_panels.h"
#include "calculator/calculator_scheme.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orv {

ORV_REGISTER_COMPONENT(CalculatorScheme);

namespace {

constexpr const char* kSchemeLabels[] = {"Bunga Flat", "Bunga Efektif", "Bunga Anuitas"};

constexpr std::string_view kMoneyPrefix = "Rp. ";

// A group that must keep one toggle on refuses a user's switch-off; opening the calculator still
// clears the choice, and reports it as a user change would.
void SwitchOff(Toggle& toggle) {
  if (!toggle.isOn) return;
  toggle.SetIsOn(false);
  if (!toggle.isOn) return;
  toggle.SetOnQuietly(false);
  toggle.onValueChanged.Invoke(Value(false));
}

}  // namespace

void CalculatorScheme::OnSceneStart() {
  panelCalculator->SetActive(false);
  panelInput->SetActive(false);
  panelOutput->SetActive(false);
  panelOutputDetail->SetActive(false);
}

void CalculatorScheme::ButtonCalculateScheme() {
  panelMainMenu->SetActive(false);
  panelCalculator->SetActive(true);
  panelInput->SetActive(true);
  panelOutput->SetActive(false);
  ResetCalculateScheme();
}

void CalculatorScheme::ResetCalculateScheme() {
  infieldUnitPrice->Type("");
  infieldDownpayment->Type("");
  infieldLoanDuration->Type("");
  for (Ref<Toggle>& toggle : listToggleInterestCalculate) SwitchOff(*toggle);
  infieldInterestYear->Type("");
  btnCalculate->interactable = false;
}

void CalculatorScheme::ButtonBackInput() {
  panelInput->SetActive(false);
  panelCalculator->SetActive(false);
  panelMainMenu->SetActive(true);
}

void CalculatorScheme::OnValueChangeInfield(int32_t no) {
  const Ref<InputField>* fields[] = {&infieldUnitPrice, &infieldDownpayment, &infieldLoanDuration,
                                     &infieldInterestYear};
  if (no >= 0 && no < 4) {
    // Only the first character counts: " 12" is empty to the calculator, "12 " is filled.
    const std::string& text = (*fields[no])->text;
    CanCalculate[no] = !text.empty() && text.front() != ' ';
  }
  CalculateRule();
}

void CalculatorScheme::OnValueChangeToggleInterest(int32_t no) {
  if (no >= 0 && no < 3) {
    bool on = listToggleInterestCalculate[no]->isOn;
    cvsgrpInterestYear->alpha = on ? 1.0f : 0.5f;
    cvsgrpInterestYear->interactable = on;
    CanCalculate[4] = on;
    // Also when going off: in an exclusive group the old toggle reports before the new one.
    status = static_cast<StatusScheme>(no);
    txtSchemeLabel->text = kSchemeLabels[no];
  }
  CalculateRule();
}

void CalculatorScheme::CalculateRule() {
  btnCalculate->interactable = std::ranges::all_of(CanCalculate, [](bool ready) { return ready; });
}

std::string CalculatorScheme::StringConfig1(std::string modifstring) {
  std::string money;
  StringConfig1(modifstring, money);
  return money;
}

// Filled from the back, where every group has three digits; what is left in front is the first group
// and the sign. Into the caller's string, whose storage a reused table row already has.
void CalculatorScheme::StringConfig1(std::string_view modifstring, std::string& money) {
  const char* begin = modifstring.data();
  const std::size_t sign = !modifstring.empty() && begin[0] == '-' ? 1 : 0;
  const std::size_t digits = modifstring.size() - sign;
  const std::size_t separators = digits == 0 ? 0 : (digits - 1) / 3;
  money.resize(kMoneyPrefix.size() + modifstring.size() + separators);
  const char* in = begin + modifstring.size();
  char* out = money.data() + money.size();
  for (std::size_t group = 0; group < separators; ++group) {
    in -= 3;
    out -= 4;
    out[0] = '.';
    out[1] = in[0];
    out[2] = in[1];
    out[3] = in[2];
  }
  while (in != begin) *--out = *--in;
  std::copy(kMoneyPrefix.begin(), kMoneyPrefix.end(), money.data());
}

void CalculatorScheme::MoneyText(const Decimal& amount, std::string& money) {
  const Decimal whole = amount.Round();
  if (std::optional<std::int64_t> small = whole.AsInt64()) return MoneyText(*small, money);
  Decimal::TextBuffer digits;
  StringConfig1(whole.ToChars(digits), money);
}

namespace {

// ".000" to ".999": one group of a money text with its separator.
constexpr auto kMoneyGroups = [] {
  std::array<char, 4000> groups{};
  for (int i = 0; i < 1000; ++i) {
    groups[4 * i] = '.';
    groups[4 * i + 1] = static_cast<char>('0' + i / 100);
    groups[4 * i + 2] = static_cast<char>('0' + i / 10 % 10);
    groups[4 * i + 3] = static_cast<char>('0' + i % 10);
  }
  return groups;
}();

// The length of the money text of a number with 1 to 20 digits, without its sign.
constexpr auto kMoneyTextLength = [] {
  std::array<std::uint8_t, 21> lengths{};
  for (int digits = 1; digits <= 20; ++digits) lengths[digits] = kMoneyPrefix.size() + digits + (digits - 1) / 3;
  return lengths;
}();

constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (int i = 1; i < 20; ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// From the bit length, as 1233 / 4096 lies just below log10(2): a guess one short or right, rather
// than a comparison with every power of ten below the number.
int DecimalDigits(std::uint64_t value) {
  const int guess = (64 - std::countl_zero(value | 1)) * 1233 >> 12;
  return guess + ((value | 1) >= kPowersOfTen[guess]);
}

}  // namespace

// The groups straight from the number, from the back, into the label's own storage: no digit text to
// regroup and no copy. Every money text of a table row comes this way.
void CalculatorScheme::MoneyText(std::int64_t whole, std::string& money) {
  const bool negative = whole < 0;
  std::uint64_t rest = negative ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
  const std::size_t size = kMoneyTextLength[DecimalDigits(rest)] + negative;
  // A reused label of the same length keeps its text's storage as it is.
  if (money.size() != size) money.resize(size);
  char* out = money.data() + size;
  while (rest >= 1000) {
    const std::uint64_t next = rest / 1000;
    out -= 4;
    std::memcpy(out, &kMoneyGroups[4 * (rest - next * 1000)], 4);
    rest = next;
  }
  // The first group is written whole as well: its separator and leading zeros fall where the prefix
  // and the sign go next, at least four characters in front of it.
  std::memcpy(out - 4, &kMoneyGroups[4 * rest], 4);
  std::memcpy(money.data(), kMoneyPrefix.data(), kMoneyPrefix.size());
  if (negative) money[kMoneyPrefix.size()] = '-';
}

// Like a money text, straight into the label's storage; the month numbers of a table are few digits.
void CalculatorScheme::MonthText(int month, std::string& text) {
  auto rest = static_cast<std::uint32_t>(month);
  const std::size_t size = DecimalDigits(rest);
  if (text.size() != size) text.resize(size);
  char* out = text.data() + size;
  do {
    *--out = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
}

void CalculatorScheme::ShowNotification(const std::string& message) {
  orv::ShowNotification(*panelNotification, *txtNotification, message);
}

}  // namespace orv
