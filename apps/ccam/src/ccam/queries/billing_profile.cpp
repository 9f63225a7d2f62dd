/*
 * Finds the tariff grid for a practitioner in two steps: a table turns the billing profile into a
 * context number, and the nomenclature's dated assignments turn that context into a grid.
 */
#include "ccam/queries/billing_profile.h"

#include <array>

namespace ccam {
namespace {

// [specialty][sector][option]; 0 stands for no context.
constexpr std::array<std::array<std::array<std::uint16_t, 3>, 4>, 5> kContexts = {{
    {{{32, 17, 14}, {37, 22, 15}, {42, 27, 16}, {47, 0, 0}}},  // surgeryObstetrics
    {{{33, 18, 52}, {38, 23, 54}, {43, 28, 53}, {48, 0, 0}}},  // anesthesia
    {{{34, 19, 0}, {39, 24, 0}, {44, 29, 0}, {49, 0, 0}}},     // pediatrics
    {{{35, 20, 0}, {40, 25, 0}, {45, 30, 0}, {50, 0, 0}}},     // generalPractice
    {{{36, 21, 0}, {41, 26, 0}, {46, 31, 0}, {51, 0, 0}}},     // other
}};

}  // namespace

std::optional<std::uint16_t> practitioner_context(const BillingProfile& profile) {
  const auto s = static_cast<std::size_t>(profile.specialty);
  const auto c = static_cast<std::size_t>(profile.sector);
  const auto o = static_cast<std::size_t>(profile.option);
  // Refuses enum values outside the table before indexing. The limits 4 and 3 must match the inner
  // array sizes of kContexts.
  if (s >= kContexts.size() || c >= 4 || o >= 3) return std::nullopt;
  const std::uint16_t context = kContexts[s][c][o];
  // Indexes [0][3][0] give 47, but [0][3][1] holds 0 and so gives none.
  if (context == 0) return std::nullopt;
  return context;
}

std::optional<std::uint16_t> grid_in_force(const Nomenclature& nomenclature, std::uint16_t context,
                                           const Date& date) {
  const auto& assignments = nomenclature.rules().grid_assignments;
  // Only assignments for all beneficiaries are looked up; one made for another second context is
  // not found.
  const auto it = assignments.find(ContextPairKey{context, kAllBeneficiariesContext});
  if (it == assignments.end()) return std::nullopt;
  const DatedValue<std::uint16_t>* entry = find_in_force(it->second, date);
  if (entry == nullptr) return std::nullopt;
  return entry->value;
}

}  // namespace ccam
