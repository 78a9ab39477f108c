#include "spreadsheet/cell_style.h"

#include "rtl/errors.h"

#include <algorithm>
#include <array>
#include <utility>

namespace spreadsheet {
namespace {

constexpr std::uint16_t kFirstOwnFormat = 164;

// The built-in ids whose codes are fixed in every locale.
constexpr std::array<std::pair<std::uint16_t, const char*>, 10> kBuiltinCodes{{
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?"
         "?/??"}, // split: "??/" would read as a trigraph
    {49, "@"},
}};

// Removes what never names a date or time part: quoted text, escaped and padding characters and
// bracketed sections (colours, locales, conditions); an elapsed-time bracket ([h], [mm], [ss])
// is kept as its letter and marks the format as a duration.
QString dateTimeLetters(const QString& section, bool& elapsed) {
    QString letters;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = section.indexOf(u']', i + 1);
            const QString inside = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            const QString lower = inside.toLower();
            if (!lower.isEmpty() &&
                std::all_of(lower.begin(), lower.end(), [&](QChar x) { return x == lower[0]; }) &&
                (lower[0] == u'h' || lower[0] == u'm' || lower[0] == u's')) {
                elapsed = true;
                letters += lower[0];
            }
            i = end < 0 ? section.size() : end;
        } else {
            letters += c.toLower();
        }
    }
    return letters;
}

// Era years ("e", "g" for the era's name) and Buddhist years ("B1", "B2") of East Asian date
// formats. "E+" and "e-" are a scientific exponent; "general" is a word, told apart before.
bool hasEraYear(const QString& letters) {
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const QChar next = i + 1 < letters.size() ? letters[i + 1] : QChar();
        if (letters[i] == u'g' || (letters[i] == u'e' && next != u'+' && next != u'-') ||
            (letters[i] == u'b' && (next == u'1' || next == u'2')))
            return true;
    }
    return false;
}

} // namespace

NumberKind classifyFormatCode(const QString& code) {
    if (code.compare(u"General", Qt::CaseInsensitive) == 0)
        return NumberKind::General;
    // The first section decides, as for positive numbers.
    qsizetype end = 0;
    bool quoted = false;
    for (; end < code.size(); ++end) {
        if (code[end] == u'"')
            quoted = !quoted;
        else if (code[end] == u'\\')
            ++end;
        else if (code[end] == u';' && !quoted)
            break;
    }
    bool elapsed = false;
    const QString letters = dateTimeLetters(code.left(end), elapsed);
    if (letters.contains(u"general"))
        return NumberKind::General;
    const bool hasTime = letters.contains(u'h') || letters.contains(u's') ||
                         letters.contains(u"am/pm") || letters.contains(u"a/p");
    bool hasDate = letters.contains(u'd') || letters.contains(u'y') || hasEraYear(letters);
    // "m" is minutes next to hours or seconds, months otherwise.
    if (!hasDate && letters.contains(u'm') && !hasTime)
        hasDate = true;
    if (elapsed)
        return NumberKind::Duration;
    // A date with a time of day reads as its date: what the register keeps of it.
    if (hasDate)
        return NumberKind::Date;
    if (hasTime)
        return NumberKind::Time;
    if (letters.contains(u'%'))
        return NumberKind::Percent;
    return NumberKind::General;
}

NumberKind classifyBuiltinFormat(std::uint16_t id) {
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
        (id >= 50 && id <= 58))
        return NumberKind::Date;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || id == 45 || id == 47)
        return NumberKind::Time;
    if (id == 46)
        return NumberKind::Duration;
    if (id == 9 || id == 10)
        return NumberKind::Percent;
    return NumberKind::General;
}

QString builtinFormatCode(std::uint16_t id) {
    for (const auto& [builtinId, code] : kBuiltinCodes)
        if (builtinId == id)
            return QString::fromLatin1(code);
    return id == 0 ? QStringLiteral("General") : QString();
}

StyleTable::StyleTable() {
    fonts_.push_back(Font{});
    styles_.push_back(CellStyle{});
    styleIndex_[0] = 0;
    kinds_.push_back(NumberKind::General);
}

std::uint16_t StyleTable::addFont(const Font& font) {
    const auto found = std::find(fonts_.begin(), fonts_.end(), font);
    if (found != fonts_.end())
        return static_cast<std::uint16_t>(found - fonts_.begin());
    if (fonts_.size() >= kMaxFonts)
        return 0;
    fonts_.push_back(font);
    return static_cast<std::uint16_t>(fonts_.size() - 1);
}

std::uint16_t StyleTable::addFormatCode(const QString& code) {
    for (const auto& [id, builtin] : kBuiltinCodes)
        if (code == QLatin1String(builtin) && !formats_.contains(id))
            return id;
    for (const auto& [id, own] : formats_)
        if (own == code)
            return id;
    std::uint16_t id = kFirstOwnFormat;
    if (!formats_.empty())
        id = std::max<std::uint16_t>(id, static_cast<std::uint16_t>(formats_.rbegin()->first + 1));
    if (id == 0xFFFF)
        throw rtl::Error(QStringLiteral("Книга містить забагато числових форматів"));
    formats_[id] = code;
    return id;
}

void StyleTable::defineFormat(std::uint16_t id, const QString& code) {
    formats_[id] = code;
    for (std::size_t i = 0; i < styles_.size(); ++i)
        kinds_[i] = kindOfFormat(styles_[i].numberFormat);
}

std::uint16_t StyleTable::addStyle(const CellStyle& style) {
    const std::uint32_t key = static_cast<std::uint32_t>(style.font) << 16 | style.numberFormat;
    if (const auto found = styleIndex_.find(key); found != styleIndex_.end())
        return found->second;
    // The format's own limit on cell formats, less the 21 built-in ones.
    if (styles_.size() >= 4000)
        throw rtl::Error(QStringLiteral("Книга містить забагато різних форматів комірок"));
    styles_.push_back(style);
    kinds_.push_back(kindOfFormat(style.numberFormat));
    const auto index = static_cast<std::uint16_t>(styles_.size() - 1);
    styleIndex_.emplace(key, index);
    return index;
}

QString StyleTable::formatCode(std::uint16_t formatId) const {
    const auto own = formats_.find(formatId);
    return own != formats_.end() ? own->second : builtinFormatCode(formatId);
}

NumberKind StyleTable::kindOfFormat(std::uint16_t formatId) const {
    const auto own = formats_.find(formatId);
    return own != formats_.end() ? classifyFormatCode(own->second)
                                 : classifyBuiltinFormat(formatId);
}

} // namespace spreadsheet
