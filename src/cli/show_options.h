#pragma once

// What "rx90conv show" is asked: the file, and how to query its tables.

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace cli {

struct ShowOptions {
    QString file;
    QString table; // empty: every table of the file
    QString order; // the index field names; empty: the order of the file
    bool descending = false;
    std::optional<QString> filter;
    std::optional<std::pair<QString, QString>> range; // lowest and highest key
    bool sums = false;

    // Anything beyond printing the tables as they were read.
    bool querying() const {
        return !order.isEmpty() || descending || filter.has_value() || range.has_value() || sums;
    }
};

// Raises cli::UsageError for options it does not know, options without their values, and a range
// without an order; nothing when help was asked for.
std::optional<ShowOptions> parseShowOptions(const QStringList& arguments);

// The type letters the tables are opened with for querying: codes and flags are integer fields,
// amounts float fields, everything else (texts, dates, times) string fields, so that a filter
// compares numbers as numbers.
QString queryFieldTypes(const QStringList& fieldNames);
// Their widths: a whole number field takes an integer's usual width, too narrow for barcodes, so
// the integer fields get room for any 64-bit number; the others keep their type's width.
QString queryFieldSizes(const QStringList& fieldNames);

} // namespace cli
