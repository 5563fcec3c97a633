#pragma once
// While it lives, the program search path holds only a folder of its own, so neither the
// machine's xdg-open nor a browser is ever started by a test. With an exit status, a stand-in
// xdg-open there writes down the address it was given and ends with that status; without one
// there is no xdg-open at all. BROWSER and DEFAULT_BROWSER are unset meanwhile.

#include <QByteArray>
#include <QTemporaryDir>

#include <optional>

class OpenerStandIn {
public:
    explicit OpenerStandIn(std::optional<int> status, double seconds = 0);
    ~OpenerStandIn();
    OpenerStandIn(const OpenerStandIn&) = delete;
    OpenerStandIn& operator=(const OpenerStandIn&) = delete;

    // What the stand-in was asked to open; empty until it has run.
    QByteArray askedAddress() const;

private:
    QString askedFile() const;

    QTemporaryDir bin_;
    QByteArray savedPath_, savedBrowser_, savedDefaultBrowser_;
};
