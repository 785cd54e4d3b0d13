/*
 * Turns an import plan into printable lines. Each planned node becomes one line that starts with
 * its action and uses one shared description: name, kind, address, an optional identifier and the
 * path. A closing line gives the size of each group and says nothing changed. In that summary, the
 * moved count appears in parentheses after the update count.
 */
#include "configurator/rubezh/headless/PlanLines.h"

#include "configurator/rubezh/import/ImportPlan.h"

namespace pyratune {

namespace {

std::string Describe(const PlannedNode& node) {
  std::string text = "\"" + node.Name + "\" (kind " + std::to_string(node.Kind) + ", address " +
                     std::to_string(node.Address);
  // The identifier is added only when there is one, so a node without it reads like "Pump" (kind
  // 3, address 12) in some path, with no stray comma.
  if (!node.Guid.empty())
    text += ", " + node.Guid;
  return text + ") in " + node.Path;
}

}  // namespace

std::vector<std::string> PlanLines(const ImportPlan& plan) {
  std::vector<std::string> lines;
  for (const PlannedNode& node : plan.Created)
    lines.push_back("create " + Describe(node));
  for (const PlannedNode& node : plan.Updated)
    lines.push_back("update " + Describe(node));
  for (const PlannedNode& node : plan.Moved)
    lines.push_back("moved " + Describe(node) + "; the file puts it in " + node.FilePath +
                    ", the import leaves it where it is");
  for (const PlannedNode& node : plan.Deleted)
    lines.push_back("delete " + Describe(node));
  lines.push_back("would create " + std::to_string(plan.Created.size()) + ", update " +
                  std::to_string(plan.Updated.size()) + " (" + std::to_string(plan.Moved.size()) +
                  " placed elsewhere in the file), delete " + std::to_string(plan.Deleted.size()) +
                  "; nothing was changed");
  return lines;
}

}  // namespace pyratune
