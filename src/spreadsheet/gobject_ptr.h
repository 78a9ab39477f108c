#pragma once

// Owning pointers for the GLib objects of libgsf: each is unreferenced when its owner goes.

#include <glib-object.h>
#include <memory>

namespace spreadsheet {

struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

} // namespace spreadsheet
