// Opening and leaving the calculator, the readiness of Calculate and the money text.
#include "app/message_panels.h"
#include "calculator/calculator_scheme.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orv {

ORV_REGISTER_COMPONENT(CalculatorScheme);

namespace {

constexpr const char* kSchemeLabels[] = {"Bunga Flat", "Bunga Efektif", "Bunga Anuitas"};

// A group that must keep one toggle on refuses a user's switch-off; opening the calculator still
// clears the choice, and reports it as a user change would.
void SwitchOff(Toggle& toggle) {
  if (!toggle.isOn) return;
  toggle.SetIsOn(false);
  if (!toggle.isOn) return;
  toggle.SetIsOnWithoutNotify(false);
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
  constexpr std::string_view kPrefix = "Rp. ";
  const char* begin = modifstring.data();
  const std::size_t sign = !modifstring.empty() && begin[0] == '-' ? 1 : 0;
  const std::size_t digits = modifstring.size() - sign;
  const std::size_t separators = digits == 0 ? 0 : (digits - 1) / 3;
  money.resize(kPrefix.size() + modifstring.size() + separators);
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
  std::copy(kPrefix.begin(), kPrefix.end(), money.data());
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

}  // namespace

// The groups straight from the number, from the back, into the label's own storage: no digit text to
// regroup and no copy. Every money text of a table row comes this way.
void CalculatorScheme::MoneyText(std::int64_t whole, std::string& money) {
  constexpr std::string_view kPrefix = "Rp. ";
  std::uint64_t rest = whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
  int digits = 1;
  for (std::uint64_t power = 10; digits < 20 && rest >= power; power *= 10) ++digits;
  // For a reused label of the same length resizing does nothing.
  money.resize(kPrefix.size() + (whole < 0) + digits + (digits - 1) / 3);
  char* out = money.data() + money.size();
  while (rest >= 1000) {
    const std::uint64_t next = rest / 1000;
    out -= 4;
    std::memcpy(out, &kMoneyGroups[4 * (rest - next * 1000)], 4);
    rest = next;
  }
  // The first group without its separator and leading zeros.
  const int first = rest >= 100 ? 3 : rest >= 10 ? 2 : 1;
  out -= first;
  std::memcpy(out, &kMoneyGroups[4 * rest + 4 - first], first);
  if (whole < 0) *--out = '-';
  std::memcpy(money.data(), kPrefix.data(), kPrefix.size());
}

void CalculatorScheme::ShowNotification(const std::string& message) {
  orv::ShowNotification(*panelNotification, *txtNotification, message);
}

}  // namespace orv
