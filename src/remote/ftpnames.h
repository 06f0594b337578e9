#pragma once
// The two spellings of an FTP name, and the tests that tell what kind of place a name is.
//   catalog spelling  ftp:\\host\pub\file.zip   (prefix recognised in any letter case)
//   URL spelling      ftp://host/pub/file.zip   (address bar and FTP session)
// Network names (\\server\share\) and drive names (C:\dir\) come from catalogs made on
// another system: they stay valid catalog text. Local names on Linux start with "/".
#include <string>
#include <string_view>

namespace varnel {

// The length of "ftp:\\", which starts every FTP name in catalog spelling.
inline constexpr size_t kFtpPrefixLength = 6;

// Starts with "ftp:\\" and is a bare site root or ends with "\".
bool IsFtpFolderName(const char* name);
// An FTP folder name, or a network name (\\...\) longer than 2 characters.
bool IsRemoteFolderName(const char* name);
// A remote folder name, a drive folder name (C:\...\) or a local folder name (/.../).
bool IsFolderName(const char* name);
// Starts with "ftp:": the test that picks the FTP path for file operations.
bool IsFtpName(const char* name);
// Starts with "ftp://" (any letter case): an address in URL spelling.
bool IsFtpUrl(std::string_view text);
// Swaps "\" and "/" over the whole text when it is an FTP name: catalog spelling to URL and
// back. Other names are left alone.
void SwapFtpSeparators(char* name);
void SwapFtpSeparators(std::string& name);
// The host of "ftp://host/..." (or of "ftp://host"); false when the URL has no "/" before it.
bool FtpHostFromUrl(const char* url, std::string& host);
// "ftp://user:password@host/...": takes the user and password (percent-escapes decoded) out
// of the URL, which then names the host alone, so that no text shown or kept holds the
// password. False when the URL holds no login.
bool TakeFtpUrlLogin(std::string& url, std::string& user, std::string& password);
// Whether a link in the server folder `folder` ("/a/b/") that leads to `target` (from the
// folder, or from the server's root when it starts with "/") names that folder or one above
// it: walking into it would list the same files again, one level deeper each time.
bool FtpLinkLeadsUp(std::string_view folder, std::string_view target);

}  // namespace varnel
