/*
 * Tells the user, in Ukrainian, what a file that is not a workbook is instead. describeForeignFile
 * judges by the first bytes: fixed signatures first, then markup and plain text once a UTF-8 byte
 * order mark and surrounding blanks are removed. describeForeignZip judges a ZIP by its mimetype
 * and its entry names. The first test that matches decides, and most messages end with the
 * accepted workbook types.
 */
#include "spreadsheet/file_sniffer.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <string_view>

namespace spreadsheet {
namespace {

// False when bytes are shorter than the prefix; the prefix's length runs up to its terminating
// zero.
bool startsWith(std::span<const std::uint8_t> bytes, const char* prefix) {
    const QByteArrayView wanted(prefix);
    return bytes.size() >= static_cast<std::size_t>(wanted.size()) &&
           QByteArrayView(bytes.data(), wanted.size()) == wanted;
}

QString notAWorkbook(const QString& what) {
    return what + QStringLiteral(", а не книга (.xls, .xlsx або .ods)");
}

bool hasEntry(const std::vector<std::string>& names, std::string_view prefix) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return name.starts_with(prefix); });
}

} // namespace

QString describeForeignFile(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return QStringLiteral("файл порожній");
    // Only the first 4096 bytes are looked at, so a file that is text there counts as text
    // whatever follows.
    const std::size_t sample = std::min<std::size_t>(bytes.size(), 4096);
    QByteArray head(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(sample));
    if (head.startsWith("PK\x03\x04"))
        return notAWorkbook(QStringLiteral("це ZIP-архів"));
    if (head.startsWith("RX90BASE"))
        return notAWorkbook(QStringLiteral("це файл бази товарів каси (.bin)"));
    if (head.startsWith("RX90GDCR") || head.startsWith("RX90GDPR"))
        return notAWorkbook(QStringLiteral("це звіт каси про продажі (.bin)"));
    // A bare BIFF stream starts with a BOF record: 09 00, 09 02, 09 04 or 09 08.
    if (bytes.size() >= 4 && bytes[0] == 0x09 &&
        (bytes[1] == 0x00 || bytes[1] == 0x02 || bytes[1] == 0x04 || bytes[1] == 0x08))
        return notAWorkbook(QStringLiteral("це книга старого формату Excel (2.x-4.0)"));
    if (startsWith(bytes, "%PDF"))
        return notAWorkbook(QStringLiteral("це документ PDF"));
    if (startsWith(bytes, "{\\rtf"))
        return notAWorkbook(QStringLiteral("це документ RTF"));

    // Text: look at the start without a byte order mark and leading blanks.
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    // Lower case lets the markup tests match tags written in any letter case.
    const QByteArray trimmed = head.trimmed().toLower();
    if (trimmed.startsWith('<')) {
        // The XML 2003 namespace is tried before the HTML markers, and any other markup falls back
        // to plain XML.
        if (trimmed.contains("urn:schemas-microsoft-com:office:spreadsheet"))
            return notAWorkbook(QStringLiteral("це таблиця у форматі XML 2003"));
        if (trimmed.contains("<html") || trimmed.startsWith("<!doctype html") ||
            trimmed.contains("<table"))
            return notAWorkbook(QStringLiteral("це веб-сторінка (HTML)"));
        return notAWorkbook(QStringLiteral("це документ XML"));
    }
    // Bytes 0x80 and above pass, so UTF-8 or single-byte encoded text counts; any other control
    // byte, such as a zero, makes the content unknown. A sample that held only a byte order mark
    // is empty here and counts as text.
    const bool text = std::all_of(head.begin(), head.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 || byte == '\t' || byte == '\r' || byte == '\n';
    });
    if (text)
        return notAWorkbook(QStringLiteral("це текстовий файл (можливо, CSV)"));
    return notAWorkbook(QStringLiteral("вміст файлу невідомого формату"));
}

// The .odt mimetype is tested before the general OpenDocument one, which is its prefix.
QString describeForeignZip(const std::vector<std::string>& names, std::string_view mimetype) {
    if (mimetype.starts_with("application/vnd.oasis.opendocument.text"))
        return notAWorkbook(QStringLiteral("це текстовий документ OpenDocument (.odt)"));
    if (mimetype.starts_with("application/vnd.oasis.opendocument"))
        return notAWorkbook(QStringLiteral("це документ OpenDocument"));
    if (hasEntry(names, "word/"))
        return notAWorkbook(QStringLiteral("це документ Word 2007 або новіший (.docx)"));
    if (hasEntry(names, "ppt/"))
        return notAWorkbook(QStringLiteral("це презентація PowerPoint 2007 або новіша (.pptx)"));
    // No list of accepted types here: the archive holds Excel parts, only no workbook.
    if (hasEntry(names, "xl/"))
        return QStringLiteral("це файл Excel 2007 або новіший, але книги в ньому немає");
    return notAWorkbook(QStringLiteral("це ZIP-архів"));
}

} // namespace spreadsheet
