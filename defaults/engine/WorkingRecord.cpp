/*
 * Keeps the fields in one vector and finds them by a search from the front without regard to
 * letter case. Two fields appended under one name are both kept, but setValue and find then reach
 * only the first.
 */
#include "defaults/engine/WorkingRecord.h"

#include "platform/ado/AdoError.h"
#include "platform/vb/Error.h"

namespace defaults {

namespace {
// What the data layer reports for a value that does not fit its field.
constexpr int32_t MultipleStepErrors = static_cast<int32_t>(0x80040E21u);
} // namespace

void WorkingRecord::append(const QString& name)
{
    m_fields.push_back(Field{name, std::nullopt});
}

void WorkingRecord::setValue(const QString& name, const std::optional<QString>& value)
{
    for (Field& field : m_fields) {
        if (field.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Null skips the length check. With the default size 255 characters pass and 256 raise,
        // before the field is touched, so its earlier value stays.
        if (value && value->size() > m_fieldSize)
            throw vb::Error(
                MultipleStepErrors,
                QStringLiteral("The value is %1 characters long; a field of the new record holds at most %2")
                    .arg(value->size())
                    .arg(m_fieldSize),
                QStringLiteral("RealCreateRecord"));
        field.value = value;
        return;
    }
    ado::raise(ado::Raiser::Fields, ado::err::ItemNotFound);
}

const WorkingRecord::Field* WorkingRecord::find(const QString& name) const
{
    for (const Field& field : m_fields) {
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

} // namespace defaults
