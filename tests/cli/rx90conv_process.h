#pragma once

// rx90conv started as a user starts it, with the locale of its environment, and the register
// files the command-line tests give it.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace cli_test {

// How long a run may take before it counts as hung: a guard, not a speed limit. Under the
// sanitizers a run over 65,535 goods takes minutes on a busy machine.
inline constexpr int kHangGuardMs = 600'000;

struct ProcessResult {
    int exitCode;
    QString out;
    QString err;
};

// The caller's environment with the locale that LANG names and nothing overriding it.
inline QProcessEnvironment localeEnvironment(const QString& lang = QStringLiteral("uk_UA.UTF-8")) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_NUMERIC"));
    environment.remove(QStringLiteral("LC_TIME"));
    environment.insert(QStringLiteral("LANG"), lang);
    return environment;
}

// Runs rx90conv to its end; input, when given, is its standard input.
inline ProcessResult rx90conv(const QStringList& arguments,
                              const QString& lang = QStringLiteral("uk_UA.UTF-8"),
                              const QByteArray* input = nullptr) {
    QProcess process;
    process.setProcessEnvironment(localeEnvironment(lang));
    process.start(QStringLiteral(RX90CONV_PATH), arguments);
    if (input != nullptr) {
        process.write(*input);
        process.closeWriteChannel();
    }
    EXPECT_TRUE(process.waitForFinished(kHangGuardMs));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A goods record (group 2, code 5, party 1, no barcode, tax А, piece goods, kind Товар, 1 in
// stock, price 12.50, discount 0, no UKTZED, name: Сир, "Тв") and a group record (group 2, both
// print flags, name Гр).
inline const QByteArray kGoodsRecordBytes = QByteArray::fromHex("2b0000"
                                                                "01"
                                                                "0100500000000000"
                                                                "000000000000"
                                                                "00"
                                                                "e8030000"
                                                                "e2040000"
                                                                "00"
                                                                "0000000000"
                                                                "d1e8f02c2022d2e22200");
inline const QByteArray kGroupRecordBytes = QByteArray::fromHex("070101c0c3f000");

// The magic, that many goods records and the group record.
inline QByteArray goodsDatabase(int goodsRecords = 1) {
    QByteArray bytes("RX90BASE");
    for (int i = 0; i < goodsRecords; ++i)
        bytes += kGoodsRecordBytes;
    return bytes + kGroupRecordBytes;
}

// A period report of one record: sold 1, returned 0, sum of sales 11.99, of returns 0, then the
// goods item block of kGoodsRecordBytes.
inline QByteArray periodReport() {
    QByteArray period = QByteArray::fromHex("0005"
                                            "e80300000000"
                                            "000000000000"
                                            "d62e00000000"
                                            "000000000000");
    period += kGoodsRecordBytes.mid(3);
    period[0] = static_cast<char>(period.size());
    return "RX90GDPR" + period;
}

} // namespace cli_test
