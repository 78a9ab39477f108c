#pragma once

// A shown main window whose user is a script, with a folder for the files of a test.

#include "main_window/form1.h"
#include "support/fixture_path.h"
#include "support/scripted_user.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_window {

using Answer = rtl::UserInteraction::Answer;

inline const rtl::FormatSettings comma =
    rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A shown window whose user is a script, with a folder for its files.
struct Window {
    Window() { form.show(); }

    // A fixture workbook copied into the test's folder under a name of the test's.
    QString copyFixture(const char* fixture, const QString& name) {
        const QString path = dir.filePath(name);
        QFile::copy(test_support::fixture(fixture), path);
        return path;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The title as the window shows it: "*" in place of "[*]" while there are unsaved changes.
    QString shownTitle() {
        form.UpdateTitle();
        QString title = form.windowTitle();
        return title.replace(QStringLiteral("[*]"),
                             form.isWindowModified() ? QStringLiteral("*") : QString());
    }
    // The enabled state of "Зберегти", "Зберегти як...", "Зберегти XLS", "Зберегти XLS як..." and
    // "Конвертувати в BIN", as 1 and 0.
    QString saveButtons() const {
        QString states;
        for (const QPushButton* button :
             {form.Button5, form.Button6, form.Button11, form.Button12, form.Button10})
            states += button->isEnabled() ? u'1' : u'0';
        return states;
    }
    // "Вiдкрити XLS" of a fixture workbook copied under the name.
    QString openWorkbook(const char* fixture = "goods/lo-goods-text.xls",
                         const QString& name = QStringLiteral("shop.xls")) {
        const QString workbook = copyFixture(fixture, name);
        user.filesToOpen.push_back(workbook);
        form.runAction([this] { form.Button2Click(); });
        return workbook;
    }

    QTemporaryDir dir;
    test_support::ScriptedUser user;
    main_window::TForm1 form{comma, &user};
};

class Form : public ::testing::Test, public Window {};

} // namespace test_window
