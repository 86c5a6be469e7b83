#pragma once

#include "RecordEditorWindow.h"

#include <type_traits>

// A window of the gallery (fedmir --screenshots): a top-level window, loaded (an editor) and
// initialised as its opener would.
template<typename Window>
Window *galleryWindow(Window *window)
{
    window->setWindowFlag(Qt::Window);
    if constexpr (std::is_base_of_v<RecordEditorWindow, Window>)
        window->Load();
    window->initializeWindow();
    return window;
}
