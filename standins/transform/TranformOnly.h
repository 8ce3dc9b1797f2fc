#pragma once
#include "platform/com/Object.h"

#include <QString>

#include <cstdint>

namespace PlanningPortal {

// Failures raised to the caller, numbered as component-defined errors (vbObjectError + n).
inline constexpr int32_t InputNotXml = static_cast<int32_t>(0x80040001u);
inline constexpr int32_t TemplateUnreadable = static_cast<int32_t>(0x80040002u);

// The planning transform, registered as "Quorvane.2004.PlanningPortal.TranformOnly" (the
// name its callers have always used, spelling included). It turns a planning submission into
// a flat document whose "Planning_Applications" element holds one child per planning value.
class TranformOnly : public com::Object {
public:
    // `xml` is the submission. `rulesPath` (the rules database) is accepted and not read.
    // `outputTemplatePath` (a Windows path) names the output template; when it is empty or no
    // such file exists, every leaf element of the submission becomes one value under its own
    // name, the first of equal names (without case) winning. Raises InputNotXml when `xml`
    // is not a well-formed document, or when a leaf's name without its prefix is not one that
    // can be written as an element ("<a:1b>"), and TemplateUnreadable for a template that
    // cannot be used. Text keeps its carriage returns, written as "&#13;".
    QString FlattenXmlString(const QString& xml, const QString& rulesPath, const QString& outputTemplatePath) const;

    const com::MemberTable& members() const override;
    QString typeName() const override { return QStringLiteral("TranformOnly"); }
};

} // namespace PlanningPortal
