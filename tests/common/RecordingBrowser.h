#pragma once

#include "gui/app/GuiServices.h"

#include <QList>
#include <QUrl>

// Stands in for the user's browser in window tests: nothing opens, every page asked for is kept.
class RecordingBrowser final : public UrlOpener {
public:
    void open(const QUrl &url) override { opened.append(url); }
    QList<QUrl> opened;
};
