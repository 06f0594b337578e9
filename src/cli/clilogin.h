#pragma once
// The FTP login given on the command line, the login dialog answered from it, and the FTP
// session of one command.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/ftpclient.h"
#include "remote/ftpsession.h"
#include "remote/loginform.h"

namespace varnel {

struct CliLogin {
    bool hasUser = false;  // --user was given
    std::string user;
    std::string password;
    bool save = false;  // --save: keep the login in cfg.dat
};

// Takes "--user U" or "--password P" at args[i], moving i onto the value; false for any
// other argument.
inline bool takeLoginOption(const std::vector<std::string>& args, size_t& i, CliLogin& login) {
    const std::string& a = args[i];
    if ((a != "--user" && a != "--password") || i + 1 >= args.size()) return false;
    (a == "--user" ? login.user : login.password) = args[++i];
    login.hasUser = login.hasUser || a == "--user";
    return true;
}

// "ftp://user:password@host/...": the user and password (percent-escapes decoded) become
// the command's login and leave the URL, which then names the host alone. False when the
// URL holds no such part.
bool takeUrlLogin(std::string& url, CliLogin& login);

// Answers the login dialog with the given user, else the saved login the session preset,
// else anonymous. Network folders are not asked for on a terminal.
class CliLoginDialogs : public RemoteDialogs {
  public:
    explicit CliLoginDialogs(const CliLogin& login) : login_(login) {}
    bool login(LoginForm& form) override {
        // Asked again after a refusal: the command line has nothing else to offer.
        if (!form.message.empty()) {
            std::fprintf(stderr, "%s refused the login: %s\n", form.server.c_str(),
                         form.message.c_str());
            return false;
        }
        if (login_.hasUser) {
            form.user = login_.user;
            form.password = login_.password;
        } else if (form.user.empty()) {
            setLoginAnonymous(form, true);
        }
        form.save = form.save || login_.save;
        return true;
    }
    bool networkFolder(std::string&) override { return false; }

  private:
    const CliLogin& login_;
};

// The FTP session of one command, its logins taken from the command line.
struct CliFtp {
    CliFtp(Prompt& prompt, Settings& settings, const CliLogin& login)
        : client(makeCurlFtpClient()),
          dialogs(login),
          session(*client, prompt, dialogs, settings) {}
    std::unique_ptr<FtpClient> client;
    CliLoginDialogs dialogs;
    FtpSession session;
};

}  // namespace varnel
