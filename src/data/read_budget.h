// ReadBudget: how much one file of outside data may make the game build.
//
// A script or table file is small, but what a reader builds from it need not
// be: one long string listed many times, or a loop that keeps creating, turns
// a few hundred bytes into gigabytes of C++ objects (the Lua host's memory cap
// covers only the script's own memory, not the copies a reader makes). So
// every reader of such a file counts what it builds, as it builds it, against
// limits picked from the game's own data with a wide margin (each reader
// states its figures beside its limits), and refuses the file once a limit
// would be passed.
//
// A budget has up to kMaxItems counters, each with a limit and a plural name
// for the message ("nodes", "bytes of text"). Spend is asked before the reader
// allocates. The first refusal is kept and every later Spend fails too, so a
// refused file gives one message, naming the file and what it exceeded.
//
// Main thread only; one budget per file being read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

struct BudgetItem {
  const char* what;  // plural, for messages: "nodes", "bytes of text"
  uint64_t limit;    // the most the file may make of it
};

class ReadBudget {
 public:
  static constexpr size_t kMaxItems = 8;

  // `file` names the file in the message. Items past kMaxItems are ignored.
  ReadBudget(std::string file, std::initializer_list<BudgetItem> items);

  // Counts `amount` more of item `index`. False, counting nothing, when that
  // would pass the item's limit or the budget is refused already; the first
  // such call refuses the budget. An index with no item is always refused.
  bool Spend(size_t index, uint64_t amount);
  // Spends 1 of `index` and `bytes` of `bytesIndex` together, or neither.
  bool SpendEntry(size_t index, size_t bytesIndex, uint64_t bytes);

  bool IsRefused() const { return refused_; }
  uint64_t Spent(size_t index) const { return index < count_ ? spent_[index] : 0; }
  const std::string& File() const { return file_; }
  // What was exceeded ("more than 4096 nodes"); empty while not refused.
  const std::string& Reason() const { return reason_; }
  // The whole message: "<file> refused: it makes more than 4096 nodes".
  std::string Message() const;
  // Prints Message() and a line feed on stdout, once per refusal.
  void Report();

  // Starts over for another file: every count 0, not refused.
  void Reset(std::string file);

 private:
  void Refuse(size_t index);

  std::string file_;
  std::array<BudgetItem, kMaxItems> items_{};
  std::array<uint64_t, kMaxItems> spent_{};
  size_t count_ = 0;
  bool refused_ = false;
  bool reported_ = false;
  std::string reason_;
};
