#pragma once
#include <QString>

#include <optional>
#include <vector>

namespace listener {

// A mapping template as its file holds it: which document elements fill which destination
// column, and the application code and record type of the records it creates.
struct MappingTemplate {
    // One mapping line: a source ("A" or "A + B") and the column it fills.
    struct Line {
        QString source;
        QString column;

        bool operator==(const Line&) const = default;
    };

    // The mapping lines in file order.
    std::vector<Line> lines;
    // The "TPAPP_CODE" and "DEFAULT_TYPE" lines, when the file has them.
    std::optional<QString> applicationCode;
    std::optional<QString> recordType;

    bool operator==(const MappingTemplate&) const = default;
};

} // namespace listener
