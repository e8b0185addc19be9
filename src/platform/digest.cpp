/*
 * Computes SHA-256 with libsodium, either in one call over memory or piece by piece over a file;
 * hexOf writes the result for both. A file is streamed, so its size does not drive the memory
 * used.
 */
#include "platform/digest.h"
#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

namespace platform {

namespace {

std::string hexOf(const unsigned char* d, std::size_t n) {
    // sodium_bin2hex also writes a closing zero: 32 bytes need 65 characters, and pop_back leaves
    // 64.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), d, n);
    out.pop_back();
    return out;
}

} // namespace

std::string sha256Hex(const void* data, std::size_t n) {
    unsigned char d[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(d, static_cast<const unsigned char*>(data), n);
    return hexOf(d, sizeof d);
}

bool sha256File(const std::string& path, std::string* hex) {
    OpenedFile f = openFile(path, O_RDONLY);
    if (f.result != OpenResult::Opened) return false;
    crypto_hash_sha256_state st;
    crypto_hash_sha256_init(&st);
    unsigned char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t r = ::read(f.fd, buf, sizeof buf);
        if (r > 0) crypto_hash_sha256_update(&st, buf, (unsigned long long)r);
        else if (r == 0) break;
        else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(f.fd);
    // A read error leaves *hex untouched, so no digest of half a file gets out.
    if (!ok) return false;
    unsigned char d[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&st, d);
    *hex = hexOf(d, sizeof d);
    return true;
}

} // namespace platform
