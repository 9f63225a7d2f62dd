/*
 * Picks the block builder of the tab that the controller has selected and returns its list under
 * the single key "blocks". One SectionContext is made per call and handed to that builder, so the
 * cards of a build share the same report, filters and width.
 */
#include "client/modules/procedure_log/presentation/analytics/sections/section_content.h"

#include "client/modules/procedure_log/presentation/analytics/analytics_controller.h"
#include "client/modules/procedure_log/presentation/analytics/sections/section_blocks.h"

namespace tavrel::client::procedure_log::analytics {

QVariantMap sectionContent(const AnalyticsController& controller,
                           const bridge::AnalyticsReport& report, double width) {
  const SectionContext context(report, controller.filters(), width);
  QVariantList blocks;
  switch (controller.section()) {
    case AnalyticsSection::activity:
      blocks = activityBlocks(context);
      break;
    case AnalyticsSection::finance:
      blocks = financeBlocks(context);
      break;
    case AnalyticsSection::quality:
      blocks = qualityBlocks(context);
      break;
  }
  return {{QStringLiteral("blocks"), blocks}};
}

}  // namespace tavrel::client::procedure_log::analytics
