#pragma once

#include <QUrl>

class UserMessages;

// Opens a web page in the user's default browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl &url) = 0;
};

// The outside world as the windows reach it. The configurator passes the real services; tests
// pass recorders and fakes.
struct GuiServices {
    UserMessages &messages;
    UrlOpener &browser;
};
