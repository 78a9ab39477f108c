/*
 * Holds the window's purpose paragraph and its manual page text, each in Ukrainian and in English,
 * as constant C strings with external linkage so the declarations in the header name them. Each
 * text is built from adjacent string literals that the compiler joins into one. The purpose
 * strings have no line breaks, while the manual strings carry their own, wrapped by hand and
 * ending in a newline. Each English text follows its Ukrainian one paragraph for paragraph, so a
 * change to one is to be made to the other.
 */
#include "main_window/window_help_text.h"

namespace main_window {

// A single sentence with no trailing newline, so whatever shows it decides the wrapping; the three
// workbook extensions and .bin named here match the file kinds the manual lists.
const char* const kWindowPurpose =
    "Готує й перевіряє дані фіскальної каси Dorvel RX90: перетворює книгу товарів (.xls, .xlsx "
    "або .ods) на файл бази товарів каси (.bin) і назад, дає редагувати таблиці товарів, груп і "
    "знижок та читає звіти каси про продажі.";

// The same sentence in English, naming the same file kinds in the same order as the Ukrainian one.
const char* const kWindowPurposeEnglish =
    "Prepares and inspects the data of the Dorvel RX90 fiscal cash register: turns a goods "
    "workbook (.xls, .xlsx or .ods) into the register's goods database file (.bin) and back, "
    "lets the goods, groups and discounts tables be edited, and reads the register's sales "
    "reports.";

// Laid out as a title line, a blank line, the heading "Використання:" with the usage entry
// indented two spaces and its explanation six, then paragraphs separated by blank lines; lines are
// broken by hand with \n, so adding words to a sentence may mean rewrapping the lines after it.
const char* const kWindowManual =
    "rx90 — вікно \"Каса Dorvel RX90\": книги товарів і база товарів каси\n"
    "\n"
    "Використання:\n"
    "  rx90 [ФАЙЛ]\n"
    "      Відкриває вікно. ФАЙЛ, якщо його вказано, відкривається, як його відкрили б\n"
    "      кнопки: файл бази товарів каси (.bin або файл, що починається з RX90BASE) — як\n"
    "      \"Вiдкрити BIN\", книга товарів (.xls, .xlsx, .ods) — як \"Вiдкрити XLS\".\n"
    "\n"
    "Книга товарів має три аркуші: товари, групи товарів і знижки. \"Вiдкрити XLS\"\n"
    "перетворює книгу на файл бази товарів поруч із нею і показує її таблиці;\n"
    "\"Конвертувати в BIN\" записує таблиці у файл бази товарів, \"Зберегти XLS як...\" —\n"
    "у книгу товарів (.xls або .xlsx).\n"
    "\n"
    "Клавіші таблиць: Insert — вставити рядок, Ctrl+Delete — видалити виділені рядки,\n"
    "Delete — очистити виділені комірки, Ctrl+D — заповнити їх донизу, Esc — скасувати\n"
    "зміну, Ctrl+Z і Ctrl+Y (Ctrl+Shift+Z) — скасувати й повернути зміну, Ctrl+C і\n"
    "Ctrl+V — копіювати й вставити комірки, Ctrl+F — пошук у стовпці чи в усіх (F3 і\n"
    "Shift+F3 — далі й назад). Клік на заголовку стовпця впорядковує рядки; над кожною\n"
    "таблицею товарів — рядок фільтра. Ctrl+O — \"Вiдкрити XLS\", Ctrl+S — зберегти,\n"
    "Ctrl+Shift+S — \"Зберегти XLS як...\", F1 — \"Про програму\" (версія,\n"
    "призначення, ліцензія).\n"
    "\n"
    "Перед діями, що відкинули б незбережені зміни таблиць, і перед закриттям вікно\n"
    "питає \"Зберегти зміни в таблицях?\". Розмір вікна й папки діалогів запам'ятовуються\n"
    "у файлі ~/.config/RX90/rx90.conf.\n"
    "\n"
    "Числа й дати читаються й записуються за налаштуваннями мови й регіону з оточення\n"
    "(LC_ALL, LC_NUMERIC, LC_TIME, LANG). Ті самі перетворення з командного рядка\n"
    "виконує rx90conv(1).\n";

// Follows the Ukrainian manual's layout, but keeps the buttons' and the question's Ukrainian
// labels as the window shows them, each glossed in English in parentheses, and adds a sentence
// saying the window speaks Ukrainian.
const char* const kWindowManualEnglish =
    "rx90 — the \"Каса Dorvel RX90\" window: goods workbooks and the register's goods database\n"
    "\n"
    "Usage:\n"
    "  rx90 [FILE]\n"
    "      Opens the window. A FILE given opens as the buttons would open it: a goods\n"
    "      database file of the register (.bin, or a file that starts with RX90BASE) as\n"
    "      \"Вiдкрити BIN\" (open BIN), a goods workbook (.xls, .xlsx, .ods) as \"Вiдкрити\n"
    "      XLS\" (open XLS).\n"
    "\n"
    "A goods workbook has three sheets: goods, goods groups and discounts. \"Вiдкрити XLS\"\n"
    "converts the workbook into a goods database file beside it and shows its tables;\n"
    "\"Конвертувати в BIN\" (convert to BIN) writes the tables into a goods database file,\n"
    "\"Зберегти XLS як...\" (save XLS as) into a goods workbook (.xls or .xlsx). The window\n"
    "speaks Ukrainian.\n"
    "\n"
    "Keys of the tables: Insert inserts a row, Ctrl+Delete deletes the selected rows, Delete\n"
    "empties the selected cells, Ctrl+D fills them down, Esc drops a change, Ctrl+Z and\n"
    "Ctrl+Y (Ctrl+Shift+Z) undo and redo, Ctrl+C and Ctrl+V copy and paste cells, Ctrl+F\n"
    "finds a text in the current column or in all (F3 and Shift+F3: next and previous). A\n"
    "click on a column's title sorts the rows; above each goods table is a filter bar.\n"
    "Ctrl+O is \"Вiдкрити XLS\", Ctrl+S saves, Ctrl+Shift+S is \"Зберегти XLS як...\", F1\n"
    "shows \"Про програму\" (about: version, purpose, licence).\n"
    "\n"
    "Before an action that would drop unsaved changes of the tables, and before closing,\n"
    "the window asks \"Зберегти зміни в таблицях?\" (save the changes?). The window's size\n"
    "and the dialogs' folders are kept in ~/.config/RX90/rx90.conf.\n"
    "\n"
    "Numbers and dates are read and written with the language and region settings of the\n"
    "environment (LC_ALL, LC_NUMERIC, LC_TIME, LANG). rx90conv(1) runs the same conversions\n"
    "from the command line.\n";

} // namespace main_window
