// Helper of the window's end-to-end test (window_e2e.sh); it runs on the test's own X display.
//
//   e2e_window_helper layout WIDTH HEIGHT GOODS.bin
//       Builds the program's window at that size with that goods database open, shows it and
//       prints, as shell assignments, where the goods page's buttons and the goods grid are, in
//       pixels from the window's top-left corner. Qt widgets are no X windows, so the script
//       cannot find them by name; the rows' numbers widen the grid's left header, hence the file.
//   e2e_window_helper keymap
//       Puts the Cyrillic letters on unused keys of the display's keyboard (lower case, and upper
//       case with Shift). xdotool types a letter missing from the keyboard by remapping a spare
//       key for each keystroke, and the program may read the key after it was mapped back: a
//       letter now and then goes missing. Run before the program starts, so that it reads the
//       keyboard with the letters.
//   e2e_window_helper close WINDOW_ID
//       Asks a top-level window to close as a window manager's close button would
//       (WM_DELETE_WINDOW); xdotool of Debian 12 cannot, and the display has no window manager.

#include "main_window/db_grid.h"
#include "main_window/form1.h"
#include "rtl/format_settings.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace {

void print(const char* name, QPoint point) {
    std::printf("%s_X=%d\n%s_Y=%d\n", name, point.x(), name, point.y());
}

int layout(int argc, char* argv[], int width, int height, const QString& goods) {
    QApplication application(argc, argv);
    main_window::TForm1 form(rtl::FormatSettings::fromEnvironment());
    form.resize(width, height);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form, 10000)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    form.OpenFile(goods);
    if (!form.TT.Active() || form.TT.RecordCount() == 0) {
        std::fprintf(stderr, "no goods were loaded from %s\n", qPrintable(goods));
        return 1;
    }
    QApplication::processEvents();
    if (form.size() != QSize(width, height)) {
        std::fprintf(stderr, "the window is %dx%d, not %dx%d\n", form.width(), form.height(), width,
                     height);
        return 1;
    }
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(&form) || button->objectName().isEmpty())
            continue;
        const QByteArray name = button->objectName().toUpper().toLatin1();
        print(name.constData(), button->mapTo(&form, button->rect().center()));
    }
    // The tabs of the goods page's tables (TAB0 "Товари", TAB1 "Групи", TAB2 "Знижки").
    QTabBar* tabs = form.PC2->tabBar();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        const QByteArray name = "TAB" + QByteArray::number(tab);
        print(name.constData(), tabs->mapTo(&form, tabs->tabRect(tab).center()));
    }
    // The goods grid: its rows' area, the row height and the middle of each shown column at the
    // grid's first scroll position; of the groups grid, which lies where the goods grid does,
    // the middle of each column.
    main_window::TDBGrid* grid = form.DBGrid1;
    QWidget* viewport = grid->viewport();
    print("GRID", viewport->mapTo(&form, QPoint(0, 0)));
    // The column titles, clicked to sort: the middle of their row.
    print("HEADER", grid->horizontalHeader()->mapTo(
                        &form, QPoint(0, grid->horizontalHeader()->height() / 2)));
    std::printf("GRID_W=%d\nGRID_H=%d\nGRID_ROW_H=%d\n", viewport->width(), viewport->height(),
                grid->verticalHeader()->defaultSectionSize());
    const auto printColumns = [&form](main_window::TDBGrid* shown, const char* prefix) {
        for (int column = 0; column < shown->horizontalHeader()->count(); ++column) {
            if (shown->isColumnHidden(column))
                continue;
            const int middle =
                shown->columnViewportPosition(column) + shown->columnWidth(column) / 2;
            if (middle < shown->viewport()->width())
                std::printf("%s%d_X=%d\n", prefix, column,
                            shown->viewport()->mapTo(&form, QPoint(middle, 0)).x());
        }
    };
    printColumns(grid, "GRID_COL");
    form.PC2->setCurrentIndex(1);
    QApplication::processEvents();
    printColumns(form.DBGrid3, "GROUPS_COL");
    print("GROUPS", form.DBGrid3->viewport()->mapTo(&form, QPoint(0, 0)));
    return 0;
}

// The display's connection, or nothing with a message.
xcb_connection_t* connectDisplay() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection))
        return connection;
    std::fprintf(stderr, "cannot open the display\n");
    xcb_disconnect(connection);
    return nullptr;
}

int mapCyrillicKeys() {
    // Lower and upper case code points: А..Я, then Ґ, Є, І, Ї, Ё.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> letters;
    for (std::uint32_t lower = 0x430; lower <= 0x44F; ++lower)
        letters.emplace_back(lower, lower - 0x20);
    for (const std::uint32_t lower : {0x491u, 0x454u, 0x456u, 0x457u, 0x451u})
        letters.emplace_back(lower, lower == 0x491u ? 0x490u : lower - 0x50);
    xcb_connection_t* connection = connectDisplay();
    if (connection == nullptr)
        return 1;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, static_cast<uint8_t>(count)),
        nullptr);
    if (mapping == nullptr) {
        std::fprintf(stderr, "cannot read the keyboard mapping\n");
        xcb_disconnect(connection);
        return 1;
    }
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perKey = mapping->keysyms_per_keycode;
    std::size_t next = 0;
    // Keys without symbols, and the multimedia keys (XF86 symbols), are taken; xdotool keeps the
    // first key without symbols as its scratch key.
    const auto isFree = [](xcb_keysym_t keysym) {
        return keysym == 0 || (keysym >= 0x1008FF00 && keysym <= 0x1008FFFF);
    };
    bool scratchLeft = false;
    for (int key = 0; key < count && next < letters.size(); ++key) {
        bool free = true;
        for (int level = 0; level < perKey; ++level)
            free = free && isFree(keysyms[key * perKey + level]);
        if (!free)
            continue;
        if (!scratchLeft && keysyms[key * perKey] == 0) {
            scratchLeft = true;
            continue;
        }
        // Unicode keysyms: 0x1000000 plus the code point.
        const xcb_keysym_t pair[2] = {0x1000000 + letters[next].first,
                                      0x1000000 + letters[next].second};
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_change_keyboard_mapping_checked(
                            connection, 1, static_cast<xcb_keycode_t>(first + key), 2, pair));
        if (error != nullptr) {
            std::fprintf(stderr, "X error %d mapping key %d\n", error->error_code, first + key);
            std::free(error);
            break;
        }
        ++next;
    }
    std::free(mapping);
    xcb_disconnect(connection);
    if (next < letters.size()) {
        std::fprintf(stderr, "only %zu of %zu letters found a free key\n", next, letters.size());
        return 1;
    }
    return 0;
}

int closeWindow(const char* id) {
    char* end = nullptr;
    const unsigned long window = std::strtoul(id, &end, 0);
    if (end == id || *end != '\0') {
        std::fprintf(stderr, "not a window id: %s\n", id);
        return 2;
    }
    xcb_connection_t* connection = connectDisplay();
    if (connection == nullptr)
        return 1;
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return found;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t sent =
        xcb_send_event_checked(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&event));
    xcb_generic_error_t* error = xcb_request_check(connection, sent);
    xcb_disconnect(connection);
    if (error != nullptr) {
        std::fprintf(stderr, "X error %d sending to window %s\n", error->error_code, id);
        std::free(error);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 5 && std::strcmp(argv[1], "layout") == 0)
        return layout(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]),
                      QString::fromLocal8Bit(argv[4]));
    if (argc == 2 && std::strcmp(argv[1], "keymap") == 0)
        return mapCyrillicKeys();
    if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        return closeWindow(argv[2]);
    std::fprintf(stderr, "usage: %s layout WIDTH HEIGHT GOODS.bin | keymap | close WINDOW_ID\n",
                 argv[0]);
    return 2;
}
