#include "main_window/dialog_user.h"

#include "main_window/busy_indicator.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSettings>

namespace main_window {

namespace {

constexpr int kProgressDelayMs = 500;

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

QString DialogUser::startPath(const QString& filter, const QString& fileName) const {
    if (!fileName.isEmpty() && QFileInfo(fileName).isAbsolute())
        return fileName;
    const QString folder = QSettings().value(settingsKey(filter)).toString();
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

void DialogUser::rememberFolder(const QString& filter, const QString& chosen) const {
    QSettings().setValue(settingsKey(filter), QFileInfo(chosen).absolutePath());
}

void DialogUser::showMessage(const QString& text) {
    QString lines = text;
    lines.replace(u'\r', u'\n');
    const BusyIndicator::Pause answering(busy_);
    QMessageBox box(QMessageBox::NoIcon, parent_ ? parent_->windowTitle() : QString(), lines,
                    QMessageBox::Ok, parent_);
    box.exec();
}

std::optional<QString> DialogUser::chooseFile(rtl::FileDialog::Kind kind, const QString& filter,
                                              const QString& fileName) {
    const BusyIndicator::Pause answering(busy_);
    const QString start = startPath(filter, fileName);
    QString selectedFilter;
    QString chosen =
        kind == rtl::FileDialog::Kind::Open
            ? QFileDialog::getOpenFileName(parent_, QStringLiteral("Відкрити файл"), start,
                                           dialogFilter(filter), &selectedFilter)
            : QFileDialog::getSaveFileName(parent_, QStringLiteral("Зберегти файл"), start,
                                           dialogFilter(filter), &selectedFilter);
    if (chosen.isEmpty())
        return std::nullopt;
    if (kind == rtl::FileDialog::Kind::Save)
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
    const BusyIndicator::Pause answering(busy_);
    return QMessageBox::warning(parent_, parent_ ? parent_->windowTitle() : QString(), question,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::Yes) == QMessageBox::Yes;
}

rtl::UserInteraction::Answer DialogUser::askYesNoCancel(const QString& question) {
    const BusyIndicator::Pause answering(busy_);
    switch (QMessageBox::question(parent_, parent_ ? parent_->windowTitle() : QString(), question,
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
        progress_->hide();
        progress_->deleteLater();
        progress_ = nullptr;
    }
}

} // namespace main_window
