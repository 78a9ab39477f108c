#pragma once

// The few kinds of failure the program reports to the user. Each carries a complete Ukrainian
// message that names the file or the value concerned.

#include <QString>
#include <exception>
#include <string>

namespace rtl {

class Error : public std::exception {
public:
    explicit Error(QString message);
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A file operation failed: names the file and the operating system's reason. A register file
// (goods database, sales report) that ends before its signature or inside a record is an IoError
// too: the register program's reads fail there, as a short read does.
class IoError : public Error {
public:
    IoError(const QString& file, const QString& reason);
    const QString& file() const noexcept { return file_; }

private:
    QString file_;
};

// A file could be read but its content is not what it must be: damaged (a record length that
// cannot be, a workbook whose container or records contradict themselves, including a workbook
// cut short, since its container says how long it is) or another format.
class FileFormatError : public Error {
public:
    FileFormatError(const QString& file, const QString& problem);
    const QString& file() const noexcept { return file_; }

private:
    QString file_;
};

// A text did not convert to a number, date or time.
class ConversionError : public Error {
public:
    using Error::Error;
};

// A dataset or query operation is not possible in the current state.
class DatabaseError : public Error {
public:
    using Error::Error;
};

} // namespace rtl
