#pragma once
// Where a picture written under a name really lands. The tools follow the links in the name
// themselves (to rename over a link's target rather than over the link), so the kernel's guard
// for links in shared folders (fs.protected_symlinks) never sees them: it is applied here, on
// every link on the way, whatever the machine's setting. A link in a sticky folder that others
// may write (/tmp) is followed only when it belongs to the user or to the folder's owner; another
// user's link there could otherwise point the tool at any file the user may write.

#include <string>

namespace Pelqa::PictureFiles {

struct OutputTarget {
    // The file a rename replaces: the name with every link resolved, as an absolute path; for a
    // name that is a dangling link, the link itself.
    std::string file;
    // What is there is a pipe, a device or a socket, or an open file named through /proc
    // (/dev/stdout): opened and written, never replaced.
    bool direct = false;
    // file is a link of /proc, which only the kernel can follow.
    bool throughLink = false;
};

// Throws std::runtime_error "cannot write the picture <path>: <reason>" for a link the guard
// refuses, a loop of links, a folder that cannot be looked into or a name longer than its file
// system takes ("File name too long").
OutputTarget outputTarget(const std::string& path);

} // namespace Pelqa::PictureFiles
