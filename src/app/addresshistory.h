#pragma once
// The address bar's history: addresses as typed (FTP ones in URL form), newest first, kept
// as a NUL-separated list in cfg.dat.
#include <optional>
#include <string>
#include <vector>

namespace varnel {

// An FTP address in the bar's URL form becomes the catalog's FTP name, and back; other
// texts are returned unchanged.
std::string addressToName(std::string text);

// Puts `address` at the front of the history (once: an FTP address equal ignoring letter
// case counts as the same, a local one only byte for byte), dropping the oldest entries while the
// list holds more than 2048 bytes. With `checkLength`, an address of 2048 bytes or more is
// not remembered. Returns whether the history changed.
bool rememberAddress(std::string& history, const std::string& address, bool checkLength);

std::vector<std::string> historyEntries(const std::string& history);

// A login written into a typed FTP address ("ftp://ann:secret@host/pub/").
struct TypedLogin {
    std::string host;  // as the FTP session keys its logins: "host" or "host:port"
    std::string user;
    std::string password;
};

// Takes the login out of `address`, which then goes on without it, so that no text shown or
// remembered holds the password. Nothing when the address holds none.
std::optional<TypedLogin> takeTypedLogin(std::string& address);

}  // namespace varnel
