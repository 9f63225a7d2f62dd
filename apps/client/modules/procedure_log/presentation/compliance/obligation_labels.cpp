/*
 * Gives the words for obligations and for a tracking position. An obligation's id indexes a table
 * of titles and fixed bodies; the bodies that quote an amount or a rate are null there and are
 * built from the obligation's value by a switch in obligationBody(). A position becomes one
 * sentence, chosen by its respect level and, for two of the levels, by the practice option.
 * Nothing is stored between calls.
 */
#include "client/modules/procedure_log/presentation/compliance/obligation_labels.h"

#include <algorithm>
#include <array>

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/report_texts.h"

namespace tavrel::client::compliance {
namespace {

// One table entry, pointing to UTF-16 literals that live as long as the program. A null body must
// go with a case in obligationBody(), otherwise the obligation shows a title over an empty text.
struct ObligationText {
  const char16_t* title;
  const char16_t* body;  // null: the body takes the obligation's value
};

// In the wire order of ComplianceObligationId.
constexpr std::array<ObligationText, 20> kObligations{{
    {u"Devis préalable", nullptr},
    {u"Affichage des honoraires",
     u"Affichez dans la salle d\u2019attente et au lieu d\u2019encaissement votre situation "
     u"conventionnelle, votre secteur, la pratique de dépassements, votre adhésion éventuelle à "
     u"l\u2019OPTAM, vos tarifs de consultation et ceux d\u2019au moins cinq actes courants. Le "
     u"secteur figure aussi sur votre plaque et sur les plateformes de rendez-vous."},
    {u"Tact et mesure",
     u"Fixez vos honoraires selon la complexité de l\u2019acte, le temps passé, le service rendu "
     u"et la situation du patient. L\u2019Assurance Maladie et l\u2019Ordre peuvent en contrôler "
     u"le montant."},
    {u"Patients bénéficiaires de la C2S",
     u"Aucun dépassement d\u2019honoraires, sauf exigence particulière du patient. En cas de "
     u"manquement, vous risquez de perdre le droit à dépassement et la prise en charge de vos "
     u"cotisations pendant 3 ans au plus."},
    {u"Urgence médicale",
     u"Les actes réalisés en urgence médicale se facturent au tarif opposable."},
    {u"Exigence particulière du patient (DE)",
     u"Un dépassement n\u2019est justifié que par une exigence du patient liée à l\u2019horaire ou "
     u"au lieu, sans motif médical. Notez le motif dans le dossier\u202F: il vous sera demandé en "
     u"cas de contrôle."},
    {u"Dépassements en secteur 1",
     u"Vos honoraires sont ceux de la convention. Un dépassement n\u2019est possible que pour une "
     u"exigence particulière du patient (DE) ou, pour un spécialiste, hors parcours de soins "
     u"coordonné (DA)."},
    {u"Hors parcours de soins (DA)", nullptr},
    {u"Contreparties conventionnelles",
     u"Le secteur 1 et l\u2019OPTAM ouvrent droit au forfait médecin traitant, aux aides à "
     u"l\u2019installation et à l\u2019assistant médical, et aux majorations réservées aux tarifs "
     u"maîtrisés. Le secteur 1 donne aussi droit à la prise en charge d\u2019une partie de vos "
     u"cotisations."},
    {u"Honoraires libres",
     u"Vous fixez librement vos honoraires, avec tact et mesure. Le patient est remboursé sur la "
     u"base du tarif de la convention\u202F: le dépassement reste à sa charge ou à celle de sa "
     u"complémentaire."},
    {u"Pratique tarifaire excessive", nullptr},
    {u"Option de pratique tarifaire maîtrisée",
     u"Vous pouvez adhérer à l\u2019OPTAM, ou à l\u2019OPTAM-ACO en chirurgie, obstétrique et "
     u"anesthésie\u202F: vos patients sont remboursés comme en secteur 1 et vous accédez aux "
     u"forfaits, aux aides et à la prime ou aux modificateurs."},
    {u"Engagements de l\u2019option",
     u"Chaque année, respectez deux engagements calculés sur votre pratique de 2022 et 2023\u202F: "
     u"un taux de dépassement moyen à ne pas dépasser et un taux d\u2019activité à tarif opposable "
     u"à ne pas laisser descendre. Au-delà de 10 points d\u2019écart, l\u2019option est résiliée "
     u"et les sommes versées sont récupérées."},
    {u"Avenants aux taux d\u2019engagement",
     u"À chaque revalorisation des tarifs, vous recevez un avenant avec vos taux recalculés. "
     u"Signez-le pour garder l\u2019option et partager le gain\u202F: 60 % si vous respectez "
     u"strictement vos engagements, 40 % pour un écart de 1 à 5 points, rien au-delà."},
    {u"Prime de l\u2019option",
     u"Une prime annuelle est versée selon vos honoraires à tarif opposable, le taux de charges de "
     u"votre spécialité et le respect de vos engagements, en principe vers juillet de l\u2019année "
     u"suivante."},
    {u"Modificateurs de l\u2019OPTAM-ACO",
     u"À la place de la prime, vous appliquez le modificateur K aux actes de chirurgie et "
     u"d\u2019accouchement, ou le modificateur 3 aux actes d\u2019anesthésie."},
    {u"Modificateur T",
     u"Éligible à l\u2019OPTAM-ACO, vous avez choisi l\u2019OPTAM\u202F: vous appliquez le "
     u"modificateur T, et non les modificateurs K ou 3 réservés à l\u2019OPTAM-ACO."},
    {u"Honoraires libres hors convention",
     u"Vos honoraires sont libres. L\u2019Assurance Maladie ne rembourse la consultation que sur "
     u"le tarif d\u2019autorité, soit quelques centimes."},
    {u"Prescriptions non remboursées",
     u"Les prescriptions des médecins non conventionnés ne sont plus remboursées, sauf celles "
     u"établies gratuitement pour vous-même et vos proches."},
    {u"Retour dans la convention",
     u"Après un déconventionnement volontaire, vous pouvez revenir dans la convention dans un "
     u"délai de 2 ans en conservant votre secteur."},
}};

// The id is used as a position, so the table must follow the enum's order: an entry inserted in
// the wrong place would shift the titles and texts of all those after it. An id past the end, such
// as 20 with 20 entries, falls back to entry 0 instead of reading outside the array.
const ObligationText& textOf(ComplianceObligationId id) {
  const auto index = static_cast<std::size_t>(id);
  return kObligations[index < kObligations.size() ? index : 0];
}

}  // namespace

QString obligationTitle(ComplianceObligationId id) { return QString::fromUtf16(textOf(id).title); }

// Tries the bodies that carry a value first, then the table. An id outside the table reaches entry
// 0, whose body is null, and so gives an empty string.
QString obligationBody(const ComplianceObligation& obligation) {
  const formatting::AppFormats formats;
  // The same number has a different unit in each case below, so each case picks its own formatter.
  // A new obligation with a value needs the formatter that matches the unit the core uses for it.
  const qint64 value = obligation.value().value_or(0);
  switch (obligation.id()) {
    case ComplianceObligationId::writtenEstimate:
      return l10n::obligationWrittenEstimateBody(formats.money(value));
    case ComplianceObligationId::outsideCarePathwayCap:
      return l10n::obligationOutsideCarePathwayCapBody(formats.rate(value));
    case ComplianceObligationId::excessivePracticeWatch:
      return l10n::obligationExcessivePracticeWatchBody(formats.basisPoints(value));
    default:
      break;
  }
  // Reached by the obligations with a fixed text; their value, if there is one, is ignored.
  const char16_t* body = textOf(obligation.id()).body;
  return body ? QString::fromUtf16(body) : QString();
}

// The whole points go along with the formatted number because they choose between singular and
// plural, and French keeps the singular below 2. The integer division drops the fraction: 150
// gives 1 and "1,5 point", 199 still gives 1, and 250 gives 2 and "2,5 points".
QString complianceGap(qint64 basisPoints) {
  return l10n::compliancePoints(basisPoints / 100,
                                formatting::AppFormats().pointsValue(basisPoints));
}

QString trackingRespect(const TrackingPosition& position, PracticeOption option) {
  // The two engagements are missed independently, and the notice speaks of the worse one: gaps of
  // 120 and 350 basis points give a text about 3,5 points. The respected level does not use this
  // value.
  const QString gap = complianceGap(std::max(position.overFeeGap(), position.opposableGap()));
  // Only the gap and beyond levels have a wording of their own for this option; the respected and
  // termination texts are shared.
  const bool aco = option == PracticeOption::optamAco;
  switch (position.respect()) {
    case bridge::RespectLevel::respected:
      // A respected position tells how much over-fee is still possible instead of a gap. A
      // negative remainder is shown as zero.
      return l10n::complianceRespectRespected(
          formatting::AppFormats().money(std::max<qint64>(0, position.remainingOverFee())));
    case bridge::RespectLevel::gap:
      return aco ? l10n::complianceRespectGapAco(gap) : l10n::complianceRespectGap(gap);
    case bridge::RespectLevel::beyond:
      return aco ? l10n::complianceRespectBeyondAco(gap) : l10n::complianceRespectBeyond(gap);
    case bridge::RespectLevel::termination:
      // Leaves the switch for the return below, which also gives a value outside the listed levels
      // a text, so the function returns a notice on every path.
      break;
  }
  return l10n::complianceRespectTermination(gap);
}

}  // namespace tavrel::client::compliance
