/*
 * Opens a zip container with libgsf and either lists its part paths, walking folders recursively,
 * or reads one part whose slash-separated path is resolved step by step. Every failure to open,
 * find or read becomes a std::runtime_error naming the path.
 */
#include "support/zip_parts.h"

#include "spreadsheet/gobject_ptr.h"

#include <QFile>
#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <memory>
#include <stdexcept>

namespace test_support {
namespace {

using spreadsheet::GPtr;

GPtr<GsfInfile> openZip(const QString& path) {
    GError* error = nullptr;
    GPtr<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
    GPtr<GsfInfile> zip(input ? gsf_infile_zip_new(input.get(), &error) : nullptr);
    if (!zip) {
        // libgsf may fail without setting an error, hence the fallback reason; the error is freed
        // before throwing.
        const std::string reason = error ? error->message : "unknown";
        if (error)
            g_error_free(error);
        throw std::runtime_error("not a readable zip: " + path.toStdString() + ": " + reason);
    }
    return zip;
}

void collectNames(GsfInfile* folder, const std::string& prefix, std::vector<std::string>& names) {
    for (int i = 0; i < gsf_infile_num_children(folder); ++i) {
        const std::string name = prefix + gsf_infile_name_by_index(folder, i);
        GPtr<GsfInput> child(gsf_infile_child_by_index(folder, i));
        // A child counts as a folder when it is an infile with a non-negative child count; its
        // entries are collected with the folder's name and a slash as prefix.
        if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0)
            collectNames(GSF_INFILE(child.get()), name + '/', names);
        else
            names.push_back(name);
    }
}

} // namespace

std::vector<std::string> zipPartNames(const QString& path) {
    const GPtr<GsfInfile> zip = openZip(path);
    std::vector<std::string> names;
    collectNames(zip.get(), {}, names);
    return names;
}

QByteArray zipPart(const QString& path, const std::string& name) {
    const GPtr<GsfInfile> zip = openZip(path);
    std::vector<std::string> steps;
    // Splits the name at each slash: "xl/worksheets/sheet1.xml" gives "xl", "worksheets",
    // "sheet1.xml".
    for (std::size_t start = 0;;) {
        const std::size_t slash = name.find('/', start);
        steps.push_back(name.substr(start, slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // A null-terminated array of pointers into steps, which must stay alive until the lookup
    // returns.
    std::vector<const char*> names;
    for (const std::string& step : steps)
        names.push_back(step.c_str());
    names.push_back(nullptr);
    GPtr<GsfInput> part(gsf_infile_child_by_aname(zip.get(), names.data()));
    if (!part)
        throw std::runtime_error("no part " + name + " in " + path.toStdString());
    QByteArray bytes(static_cast<qsizetype>(gsf_input_size(part.get())), '\0');
    // An empty part skips the read, so it yields an empty array rather than an error.
    if (!bytes.isEmpty() && !gsf_input_read(part.get(), static_cast<std::size_t>(bytes.size()),
                                            reinterpret_cast<guint8*>(bytes.data())))
        throw std::runtime_error("cannot read part " + name + " of " + path.toStdString());
    return bytes;
}

} // namespace test_support
