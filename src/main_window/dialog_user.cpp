#include "main_window/dialog_user.h"

#include "main_window/busy_indicator.h"
#include "main_window/window_caption.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSettings>
#include <utility>

namespace main_window {

namespace {

constexpr int kProgressDelayMs = 500;
// A warning box lists this many lines; the rest are under "Показати подробиці".
constexpr int kWarningsShown = 12;

QString settingsKey(const QString& filter) {
    return QStringLiteral("dialogs/") + QString::fromLatin1(filter.toUtf8().toHex());
}

} // namespace

DialogUser::DialogUser(QWidget* parent, BusyIndicator* busy)
    : parent_(parent)
    , busy_(busy) {}

DialogUser::~DialogUser() {
    endProgress();
}

QString DialogUser::dialogFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern :
             parts[i + 1].split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts)) {
            // Names on Linux keep their case: GOODS.XLS is a workbook too.
            for (const QString& variant : {pattern.toLower(), pattern.toUpper()})
                if (!patterns.contains(variant))
                    patterns.append(variant);
        }
        entries.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' ')));
    }
    return entries.join(QStringLiteral(";;"));
}

QString DialogUser::withSuffixOfFilter(const QString& fileName, const QString& selectedFilter) {
    // A name typed without an extension takes the chosen type's, so that choosing "XLSX files"
    // and typing "goods" saves goods.xlsx.
    if (!QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\*(\\.[^ )*?]+)"));
    const QRegularExpressionMatch match = firstPattern.match(selectedFilter);
    return match.hasMatch() ? fileName + match.captured(1).toLower() : fileName;
}

QString DialogUser::startPath(const QString& fileName, const QString& rememberedFolder) {
    const QFileInfo file(fileName);
    // A folder that has gone since (a temporary one) is no start, and never a file name.
    if (!fileName.isEmpty() && file.isAbsolute() && file.absoluteDir().exists())
        return file.isDir() ? file.absoluteFilePath() : fileName;
    const QString name = file.isDir() ? QString() : file.fileName();
    const QFileInfo remembered(rememberedFolder);
    const QString folder = !rememberedFolder.isEmpty() && remembered.isDir()
                               ? remembered.absoluteFilePath()
                               : QDir::currentPath();
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

void DialogUser::rememberFolder(const QString& filter, const QString& chosen) const {
    QSettings().setValue(settingsKey(filter), QFileInfo(chosen).absolutePath());
}

void DialogUser::showMessage(const QString& text) {
    QString lines = text;
    lines.replace(u'\r', u'\n');
    // The progress box would stay above the message and keep the keyboard from it.
    endProgress();
    const BusyIndicator::Pause answering(busy_);
    QMessageBox box(QMessageBox::NoIcon, kWindowCaption, lines, QMessageBox::Ok, parent_);
    box.exec();
}

void DialogUser::showWarning(const QString& text) {
    warnings_.append(text);
}

void DialogUser::warningsDone() {
    if (warnings_.isEmpty())
        return;
    QStringList lines;
    for (QString line : std::exchange(warnings_, {})) {
        if (!line.isEmpty())
            line[0] = line[0].toUpper();
        lines.append(line);
    }
    endProgress();
    const BusyIndicator::Pause answering(busy_);
    QMessageBox box(QMessageBox::Warning, kWindowCaption, QString(), QMessageBox::Ok, parent_);
    if (lines.size() == 1) {
        box.setText(lines.front());
    } else {
        box.setText(QStringLiteral("Попереджень: %1").arg(lines.size()));
        QStringList shown = lines.mid(0, kWarningsShown);
        if (lines.size() > kWarningsShown)
            shown.append(
                QStringLiteral("… і ще %1 (див. подробиці)").arg(lines.size() - kWarningsShown));
        box.setInformativeText(shown.join(u'\n'));
        if (lines.size() > kWarningsShown)
            box.setDetailedText(lines.join(u'\n'));
    }
    box.exec();
}

std::optional<QString> DialogUser::chooseFile(rtl::FileDialog::Kind kind, const QString& filter,
                                              const QString& fileName) {
    endProgress();
    const BusyIndicator::Pause answering(busy_);
    const QString start = startPath(fileName, QSettings().value(settingsKey(filter)).toString());
    QString selectedFilter;
    const bool saving = kind == rtl::FileDialog::Kind::Save;
    // The workflow asks about replacing a file once it knows the name that is written, with
    // its extension: the dialog sees only the name as typed.
    QString chosen =
        !saving ? QFileDialog::getOpenFileName(parent_, QStringLiteral("Відкрити файл"), start,
                                               dialogFilter(filter), &selectedFilter)
                : QFileDialog::getSaveFileName(parent_, QStringLiteral("Зберегти файл"), start,
                                               dialogFilter(filter), &selectedFilter,
                                               QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return std::nullopt;
    if (saving)
        chosen = withSuffixOfFilter(chosen, selectedFilter);
    rememberFolder(filter, chosen);
    return chosen;
}

std::optional<QString> DialogUser::chooseFileToOpen(const QString& filter,
                                                    const QString& lastFileName) {
    return chooseFile(rtl::FileDialog::Kind::Open, filter, lastFileName);
}

std::optional<QString> DialogUser::chooseFileToSave(const QString& filter,
                                                    const QString& proposedName) {
    return chooseFile(rtl::FileDialog::Kind::Save, filter, proposedName);
}

bool DialogUser::askYesNo(const QString& question) {
    endProgress();
    const BusyIndicator::Pause answering(busy_);
    return QMessageBox::warning(parent_, kWindowCaption, question,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::Yes) == QMessageBox::Yes;
}

rtl::UserInteraction::Answer DialogUser::askYesNoCancel(const QString& question) {
    endProgress();
    const BusyIndicator::Pause answering(busy_);
    switch (QMessageBox::question(parent_, kWindowCaption, question,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void DialogUser::showProgress(int done, int total) {
    if (!progress_) {
        progress_ = new QProgressDialog(QStringLiteral("Зачекайте, будь ласка…"), QString(), 0,
                                        total, parent_);
        progress_->setWindowModality(Qt::WindowModal);
        progress_->setMinimumDuration(kProgressDelayMs);
        progress_->setCancelButton(nullptr);
        progress_->setAutoClose(false);
        progress_->setValue(0);
    }
    progress_->setMaximum(std::max(total, 1));
    progress_->setValue(std::min(done, progress_->maximum()));
}

void DialogUser::endProgress() {
    if (progress_) {
        // Cancelled, not only hidden: a box not shown yet would still show itself once its
        // delay ran out, above the message that follows (its deletion waits for the event loop
        // the action runs in, which a message box does not return to).
        progress_->cancel();
        progress_->hide();
        progress_->deleteLater();
        progress_ = nullptr;
    }
}

} // namespace main_window
