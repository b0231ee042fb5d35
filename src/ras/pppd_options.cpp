/*
 * Builds what pppd is given: the argument vector, where entry option bits add or remove switches,
 * and the quoted account lines that go into the options file.
 */
#include "ras/pppd_options.h"

#include <cstdio>

namespace ras {

std::vector<std::string> BuildPppdArguments(std::string_view pppdPath, std::string_view ttyPath,
                                            uint32_t entryOptions, std::string_view optionsFile) {
    std::vector<std::string> args{std::string(pppdPath),
                                  std::string(ttyPath),
                                  "nodetach",
                                  "noauth",
                                  "usepeerdns",
                                  "crtscts",
                                  "lock"};
    // A set gateway bit adds defaultroute, while a cleared compression bit turns that compression
    // off. Options 0x18 gives defaultroute and noccp but not novj.
    if (entryOptions & kOptionRemoteDefaultGateway) args.push_back("defaultroute");
    if (!(entryOptions & kOptionIpHeaderCompression)) args.push_back("novj");
    if (!(entryOptions & kOptionSwCompression)) args.push_back("noccp");
    args.push_back("file");
    args.push_back(std::string(optionsFile));
    return args;
}

std::string QuotePppdWord(std::string_view word) {
    std::string out = "\"";
    for (char ch : word) {
        auto c = static_cast<unsigned char>(ch);
        // Backslash and double quote get a backslash in front, so they cannot end the quoted word.
        if (c == '\\' || c == '"') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string BuildPppdAccountOptions(std::string_view userName, std::string_view password) {
    return "user " + QuotePppdWord(userName) + "\npassword " + QuotePppdWord(password) + "\n";
}

}  // namespace ras
