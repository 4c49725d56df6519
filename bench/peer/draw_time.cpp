// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Starts a program and tells, from the screen's pixels alone, how long after its exec its
// window was drawn with its list: the same measure for any program, whatever its toolkit.
//
//   qoru-draw-time SECONDS PROGRAM [ARGS...]
//
// Runs PROGRAM, takes the X screen's picture again and again for SECONDS, then ends
// PROGRAM (SIGTERM) and prints "draw_ms N". The screen is cut into 8x8 tiles; the last
// picture is the program as drawn. A picture counts as drawn when the tiles that differ
// from the last picture are no more than what the window's own movement makes (a countdown
// bar, a code that changes: the most seen over the last second) plus 1 % of the tiles. N
// is the time from just before the exec to the first such picture after which no earlier
// state comes back. Prints "draw_ms nan" when the screen never settles. With
// QORU_DRAW_TIME_TRACE set, every picture's time and differing tiles go to standard error.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTile = 8;
constexpr auto kPollPause = std::chrono::milliseconds(4);
constexpr auto kSettledSpan = std::chrono::seconds(1);
constexpr double kMarginShare = 0.01;

struct Picture {
    double ms = 0;
    std::vector<std::uint64_t> tiles;
};

struct FreeDeleter {
    void operator()(void* block) const { std::free(block); } // NOLINT(cppcoreguidelines-no-malloc)
};

// One hash per tile of the root window's picture.
std::vector<std::uint64_t> tileHashes(xcb_connection_t* connection, const xcb_screen_t& screen) {
    const auto cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root, 0, 0,
                                      screen.width_in_pixels, screen.height_in_pixels, ~0U);
    const std::unique_ptr<xcb_get_image_reply_t, FreeDeleter> reply(
        xcb_get_image_reply(connection, cookie, nullptr));
    if (!reply) {
        return {};
    }
    const int width = screen.width_in_pixels;
    const int height = screen.height_in_pixels;
    const std::span<const std::uint32_t> pixels(
        reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get())),
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto across = static_cast<std::size_t>((width + kTile - 1) / kTile);
    const auto down = static_cast<std::size_t>((height + kTile - 1) / kTile);
    std::vector<std::uint64_t> tiles(across * down, 0xcbf29ce484222325ULL);
    std::size_t pixel = 0;
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y / kTile) * across;
        for (int x = 0; x < width; ++x) {
            auto& hash = tiles[row + static_cast<std::size_t>(x / kTile)];
            hash = (hash ^ (pixels[pixel++] & 0xFFFFFFU)) * 0x100000001b3ULL;
        }
    }
    return tiles;
}

std::size_t tilesDiffering(const Picture& a, const Picture& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.tiles.size(); ++i) {
        count += a.tiles[i] != b.tiles[i] ? 1U : 0U;
    }
    return count;
}

double drawMs(const std::vector<Picture>& pictures) {
    if (pictures.size() < 2) {
        return -1;
    }
    const Picture& last = pictures.back();
    std::size_t movement = 0;
    for (const Picture& picture : pictures) {
        if (picture.ms >= last.ms - static_cast<double>(kSettledSpan.count()) * 1000) {
            movement = std::max(movement, tilesDiffering(picture, last));
        }
    }
    const auto limit =
        movement + static_cast<std::size_t>(kMarginShare * static_cast<double>(last.tiles.size()));
    // The earliest picture from which on every picture is drawn.
    double drawn = -1;
    for (std::size_t index = pictures.size(); index-- > 0;) {
        if (tilesDiffering(pictures[index], last) > limit) {
            break;
        }
        drawn = pictures[index].ms;
    }
    return drawn;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: qoru-draw-time SECONDS PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const auto span = std::chrono::duration<double>(std::strtod(argv[1], nullptr));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fputs("qoru-draw-time: cannot reach the X server\n", stderr);
        return 1;
    }
    const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection)).data;

    std::vector<Picture> pictures;
    pictures.push_back({0, tileHashes(connection, screen)});
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], &argv[2]);
        std::perror("qoru-draw-time: exec");
        _exit(127);
    }
    while (Clock::now() - start < span) {
        std::this_thread::sleep_for(kPollPause);
        auto tiles = tileHashes(connection, screen);
        const std::chrono::duration<double, std::milli> ms = Clock::now() - start;
        pictures.push_back({ms.count(), std::move(tiles)});
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);

    if (std::getenv("QORU_DRAW_TIME_TRACE") != nullptr) {
        for (const Picture& picture : pictures) {
            std::fprintf(stderr, "%8.1f ms %6zu tiles differ\n", picture.ms,
                         tilesDiffering(picture, pictures.back()));
        }
    }
    const double ms = drawMs(pictures);
    if (ms < 0) {
        std::puts("draw_ms nan");
    } else {
        std::printf("draw_ms %.0f\n", ms);
    }
    return 0;
}
