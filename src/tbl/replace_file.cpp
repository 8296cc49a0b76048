#include "replace_file.h"

// Names the folder, since that is where the write fails, and says why a file
// is made there at all: the table itself may well be writable.
std::string cannotMakeIn(const std::string &folder, const std::string &name, const std::string &why,
                         const std::string &what)
{
    return "cannot make a new " + what + " in '" + folder + "' (it is written beside " + name +
           ", then renamed over it): " + why;
}

// The rename would replace a file that the user may not write, where cp
// would refuse to: the mode is theirs to change, not the program's.
std::string readOnly(const std::string &path)
{
    return path + ": read-only: not replaced (make it writable, or remove it first)";
}
