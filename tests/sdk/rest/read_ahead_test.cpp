/*
 * Runs a producer on a worker thread and checks what the reader gets from Next. Pieces arrive in
 * order through a queue of limited depth, and an empty piece marks the end. An exception in the
 * producer reaches the reader only after the pieces made before it, and Stop ends a worker that is
 * blocked on a full queue.
 */
#include "sdk/rest/read_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace sdk::rest {
namespace {

using namespace std::chrono_literals;

std::string PieceText(int i) { return "piece " + std::to_string(i) + ";"; }

// A producer of `count` numbered pieces; it counts what it made.
ReadAhead::Producer Numbered(int count, std::atomic<int>& made) {
  // The counter is held by reference and changed on the worker thread, so it must be atomic and
  // outlive the ReadAhead; the tests declare it first for that reason.
  return [count, &made](std::string& piece) {
    if (made >= count) return false;
    piece = PieceText(made++);
    return true;
  };
}

std::string ReadAll(ReadAhead& ahead) {
  std::string all;
  for (std::string_view piece = ahead.Next(); !piece.empty(); piece = ahead.Next()) all += piece;
  return all;
}

TEST(ReadAheadTest, HandsOutEveryPieceInOrderThenTheEnd) {
  // Depth 1 makes the two threads take turns most tightly, while 64 lets many pieces queue up.
  for (std::size_t depth : {1u, 3u, 64u}) {
    SCOPED_TRACE(depth);
    std::atomic<int> made = 0;
    ReadAhead ahead(Numbered(500, made), depth);
    std::string want;
    for (int i = 0; i < 500; ++i) want += PieceText(i);
    EXPECT_FALSE(ahead.Ended());
    EXPECT_EQ(ReadAll(ahead), want);
    EXPECT_TRUE(ahead.Ended());
    EXPECT_TRUE(ahead.Next().empty());
  }
}

TEST(ReadAheadTest, RunsAtMostDepthPiecesAheadOfTheReader) {
  std::atomic<int> made = 0;
  ReadAhead ahead(Numbered(1000, made), 3);
  EXPECT_EQ(ahead.Next(), PieceText(0));
  // The worker fills the queue behind the piece being read, then waits for room.
  for (auto until = std::chrono::steady_clock::now() + 5s;
       made < 4 && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(1ms);
  }
  // The pause gives a worker that ignores the limit time to overrun; 4 is the one piece read plus
  // three queued.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(made, 4);
  EXPECT_EQ(ahead.Next(), PieceText(1));
}

TEST(ReadAheadTest, AProducersExceptionReachesTheReaderAfterThePiecesBeforeIt) {
  int calls = 0;
  ReadAhead ahead([&](std::string& piece) {
    if (++calls > 2) throw std::runtime_error("inflate failed");
    piece = "ok";
    return true;
  });
  EXPECT_EQ(ahead.Next(), "ok");
  EXPECT_EQ(ahead.Next(), "ok");
  EXPECT_THROW(ahead.Next(), std::runtime_error);
  // The exception is thrown once; after it the reader sees an ordinary end.
  EXPECT_TRUE(ahead.Ended());
  EXPECT_TRUE(ahead.Next().empty());
}

TEST(ReadAheadTest, StopEndsAWorkerThatWaitsForRoom) {
  std::atomic<int> made = 0;
  ReadAhead ahead(Numbered(1 << 30, made), 2);
  EXPECT_FALSE(ahead.Next().empty());
  auto start = std::chrono::steady_clock::now();
  ahead.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_TRUE(ahead.Next().empty());
  // One piece read plus two queued makes three, so the bound leaves one to spare.
  EXPECT_LE(made, 4);
}

}  // namespace
}  // namespace sdk::rest
