#pragma once

#include <QString>

// Every message box of the system goes through this seam. The configurator shows modal boxes;
// tests install a recorder that logs each message and answers questions from a script; the
// command-line tool prints to stderr.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    // An error box with a single OK button.
    virtual void error(const QString &text) = 0;
    // A warning box with a single OK button.
    virtual void warning(const QString &text) = 0;
    // A confirmation box with Yes and No; true only for Yes.
    virtual bool question(const QString &text) = 0;
};
