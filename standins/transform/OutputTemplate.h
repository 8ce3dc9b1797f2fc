#pragma once
#include <QString>

#include <vector>

namespace PlanningPortal {

// One value of the flattened document: the element it is written as, and where it is found in
// the submission, as element names from below the document element separated by "/".
struct OutputField {
    QString name;
    QString source;
};

// The output template, an XML file that lists the values in output order:
//
//   <OutputTemplate>
//     <Field name="SITE_ADDRESS" source="Site/Address/Line1"/>
//     ...
//   </OutputTemplate>
//
// Elements other than Field are passed over. Raises (vbObjectError + 2) when the file cannot
// be read, does not parse, or names an output that is not an XML name.
std::vector<OutputField> readOutputTemplate(const QString& nativePath);

} // namespace PlanningPortal
