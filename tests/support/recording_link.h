/*
 * Turns each notification the link receives from its data source into one short text appended to
 * events, in the order received, so a test can compare the whole sequence with an expected list.
 * Notifications that depend on state record the link's state at the moment of the call, and row
 * changes record their kind with their row numbers.
 */
#pragma once

// A data link that records what it is told, as a control would hear it.

#include "db/data_source.h"
#include "db/field.h"

#include <QStringList>

namespace test_support {

class RecordingLink : public db::TDataLink {
public:
    QStringList events;

protected:
    void ActiveChanged() override { events.append(Active() ? "open" : "closed"); }
    void DataSetChanged() override { events.append("changed"); }
    void DataSetScrolled(int distance) override {
        events.append(QStringLiteral("scrolled %1").arg(distance));
    }
    void RecordChanged(const db::TField* field) override {
        // A null field means the whole record changed, recorded as "record"; otherwise the field's
        // name follows "field ".
        events.append(field != nullptr ? "field " + field->FieldName() : QStringLiteral("record"));
    }
    void EditingChanged() override { events.append(Editing() ? "editing" : "browsing"); }
    void UpdateData() override { events.append("update"); }
    void RowChanged(const db::TRowChange& change) override {
        switch (change.Kind) {
        case db::TRowChange::TKind::rcInserted:
            events.append(QStringLiteral("inserted %1").arg(change.Row));
            break;
        case db::TRowChange::TKind::rcRemoved:
            events.append(QStringLiteral("removed %1").arg(change.Row));
            break;
        case db::TRowChange::TKind::rcChanged:
            events.append(QStringLiteral("changed %1 -> %2").arg(change.Row).arg(change.ToRow));
            break;
        }
    }
};

} // namespace test_support
