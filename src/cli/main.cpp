// rx90conv: the program's conversions from the command line.

#include "cli/commands.h"
#include "rtl/errors.h"

#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>

namespace {

constexpr const char* kHelp =
    "rx90conv — перетворення даних каси Dorvel RX90 з командного рядка\n"
    "\n"
    "Використання:\n"
    "  rx90conv xls2bin КНИГА.xls [ВИХІД.bin]\n"
    "      Перетворює книгу товарів (аркуші: товари, групи, знижки) на файл бази товарів\n"
    "      каси; без ВИХІД.bin — поруч із книгою, з розширенням .bin. Якщо комірка не\n"
    "      проходить перевірку, повідомляє, яка саме, і не створює та не змінює файл.\n"
    "  rx90conv bin2xls БАЗА.bin [ВИХІД.xls]\n"
    "      Відкриває файл бази товарів каси і зберігає його таблиці як книгу товарів\n"
    "      (шаблон програми); без ВИХІД.xls — поруч із базою, з розширенням .xls.\n"
    "      Аркуш .xls вміщує щонайбільше 65536 рядків: більшу базу не записує.\n"
    "  rx90conv show ФАЙЛ.bin [--table НАЗВА] [--order ПОЛЯ] [--desc] [--filter УМОВА]\n"
    "                        [--range ВІД ДО] [--sums]\n"
    "      Друкує таблиці, які програма читає з файлу бази товарів (TT, TTGroup, TTDisk)\n"
    "      або зі звіту про продажі (TTPeriod, TTSmen), за сигнатурою файлу: для кожної\n"
    "      таблиці рядок [НАЗВА], рядок назв полів, далі записи (CSV, UTF-8).\n"
    "      --table НАЗВА   лише ця таблиця;\n"
    "      --order ПОЛЯ    записи за полем або списком полів через \";\";\n"
    "      --desc          у зворотному порядку;\n"
    "      --filter УМОВА  лише записи, що справджують умову, напр.\n"
    "                      \"(PRICE > 100) AND (GROUP = 5)\" (порівняння в дужках\n"
    "                      з'єднуються AND та OR, без пріоритету; тексти в апострофах);\n"
    "      --range ВІД ДО  лише записи, чий ключ за першим полем --order між ВІД і ДО;\n"
    "      --sums          після записів таблиці рядок [НАЗВА sums] і підсумки полів\n"
    "                      BALANCE, PRICE, DISKONT (інші місця порожні).\n"
    "      Для запитів коди й ознаки читаються як цілі числа, BALANCE, PRICE і DISKONT —\n"
    "      як дробові, решта — як тексти. Код 1, якщо умову чи діапазон не прийнято.\n"
    "  rx90conv cells КНИГА.xls\n"
    "      Друкує, що програма читає з книги: для кожного аркуша рядок [НАЗВА],\n"
    "      далі рядки аркуша (від рядка заголовків до останнього заповненого),\n"
    "      тексти комірок через кому (CSV, UTF-8). Приховані аркуші теж.\n"
    "  rx90conv template ВИХІД.xls\n"
    "      Записує порожній шаблон книги товарів (аркуші \"Товари\", \"Группи\", \"Знижки\").\n"
    "  rx90conv --help\n"
    "      Ця довідка.\n"
    "\n"
    "Числа, дати та час читаються за налаштуваннями мови й регіону з оточення\n"
    "(LC_ALL, LC_NUMERIC, LC_TIME, LANG): десятковий роздільник і короткий формат дати.\n"
    "\n"
    "Код завершення: 0 — успіх, 1 — помилка (повідомлення у стандартному потоці помилок),\n"
    "2 — неправильний виклик.\n";

void printError(const QString& message) {
    const std::string text = message.toStdString() + '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

struct Command {
    const char* name;
    int minArguments;
    int maxArguments;
    std::function<int(const cli::Context&, const QStringList&)> run;
};

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.isEmpty() || arguments[0] == u"--help" || arguments[0] == u"-h") {
        std::fputs(kHelp, arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? 2 : 0;
    }
    const Command commands[] = {
        {"xls2bin", 1, 2, cli::runXlsToBin},  {"bin2xls", 1, 2, cli::runBinToXls},
        {"show", 1, 16, cli::runShow},        {"cells", 1, 1, cli::runCells},
        {"template", 1, 1, cli::runTemplate},
    };
    for (const Command& command : commands) {
        if (arguments[0] != QLatin1String(command.name))
            continue;
        const qsizetype given = arguments.size() - 1;
        if (given < command.minArguments || given > command.maxArguments) {
            printError(QStringLiteral("Неправильна кількість аргументів для \"%1\"; див. "
                                      "rx90conv --help")
                           .arg(arguments[0]));
            return 2;
        }
        try {
            const cli::Context context{rtl::FormatSettings::fromEnvironment()};
            const int exitCode = command.run(context, arguments.mid(1));
            // Output that never reached its file (a full disk) is a failure, not a success.
            if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
                printError(QStringLiteral("Не вдалося записати у стандартний вивід: %1")
                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
                return 1;
            }
            return exitCode;
        } catch (const cli::UsageError& error) {
            printError(error.message());
            return 2;
        } catch (const rtl::Error& error) {
            printError(error.message());
        } catch (const std::exception& error) {
            printError(QStringLiteral("Непередбачена помилка: %1").arg(error.what()));
        }
        return 1;
    }
    printError(QStringLiteral("Невідома команда \"%1\"; див. rx90conv --help").arg(arguments[0]));
    return 2;
}
