#pragma once

#include "core/base/UserMessages.h"
#include "gui/app/GuiServices.h"

// Message boxes of the configurator, parented to the window the user is working in.
class QtUserMessages final : public UserMessages {
public:
    void error(const QString &text) override;
    void warning(const QString &text) override;
    bool question(const QString &text) override;
};

// The system's default browser.
class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl &url) override;
};
