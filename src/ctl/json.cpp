/*
 * Turns radio memory into UTF-8 and JSON, and any JSON value into one output line. identityJson
 * takes the tags through radioText and the serial number, version and band from logRadioOf, the
 * log's own view of a radio.
 */
#include "ctl/json.h"

#include "ctl/proglog.h"
#include "platform/cp437.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace ctl {

std::string radioText(const char* field, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size && field[i]; ++i) {
        // Unsigned, since a plain char may be negative from 0x80 up and would then pass for ASCII.
        auto c = static_cast<uint8_t>(field[i]);
        out += c < 0x80 ? std::string(1, char(c)) : platform::cp437ToUtf8(c);
    }
    return out;
}

nlohmann::json identityJson(const Personality& p) {
    nlohmann::json groups = nlohmann::json::array();
    for (int g = 0; g < maxGroups; ++g) {
        int size = p.channels.groupSize[g];
        if (size == 0) continue;
        int first = p.channels.groupStart(g);
        groups.push_back({{"group", g + 1},
                          {"size", size},
                          {"first", first},
                          {"last", first + size - 1},
                          {"tag", radioText(p.channels.groupTag[g], tagLen)}});
    }
    LogRadio r = logRadioOf(p);
    return {{"serial", r.serial}, {"version", r.version}, {"band", r.band}, {"groups", groups}};
}

std::string jsonLine(const nlohmann::json& j) {
    // The indent of -1 is what keeps line breaks out of the dump.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace ctl
