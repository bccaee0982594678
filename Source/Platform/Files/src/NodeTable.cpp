// The node table: an FSRef holds {'tFSR', the run number, a node number} and zeros; the node holds the
// absolute path it names. Every call looks the path up again, so an FSRef names whatever is at that
// path now. Renames made through the layer move the nodes, so every copy of a reference follows.
#include <cstring>
#include <mutex>
#include <random>
#include <unordered_map>
#include <vector>

#include "Internal.h"

namespace platform::files {
namespace {

constexpr UInt32 kMagic = 'tFSR';

struct NodeTable {
  std::mutex mutex;
  std::vector<std::string> paths{std::string()};  // node 0 is never given out
  std::unordered_map<std::string, UInt32> byPath;
  UInt32 run = 0;
};

UInt32 NewRunNumber(UInt32 old) {
  std::random_device device;
  UInt32 run;
  do {
    run = device();
  } while (run == 0 || run == old);
  return run;
}

NodeTable& Table() {
  static NodeTable* table = [] {
    auto* t = new NodeTable;
    t->run = NewRunNumber(0);
    return t;
  }();
  return *table;
}

UInt32 NodeLocked(NodeTable& t, const std::string& path) {
  auto it = t.byPath.find(path);
  if (it != t.byPath.end()) return it->second;
  UInt32 node = static_cast<UInt32>(t.paths.size());
  t.paths.push_back(path);
  t.byPath.emplace(path, node);
  return node;
}

}  // namespace

UInt32 NodeOfPath(const std::string& path) {
  NodeTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return NodeLocked(t, path);
}

void MakeRef(const std::string& path, FSRef* ref) {
  NodeTable& t = Table();
  UInt32 node, run;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    node = NodeLocked(t, path);
    run = t.run;
  }
  std::memset(ref->hidden, 0, sizeof ref->hidden);
  StoreBE32(ref->hidden, kMagic);
  StoreBE32(ref->hidden + 4, run);
  StoreBE32(ref->hidden + 8, node);
}

UInt32 RefNode(const FSRef* ref) {
  if (ref == nullptr) return 0;
  if (LoadBE32(ref->hidden) != kMagic) return 0;
  for (size_t i = 12; i < sizeof ref->hidden; ++i)
    if (ref->hidden[i] != 0) return 0;
  NodeTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (LoadBE32(ref->hidden + 4) != t.run) return 0;
  UInt32 node = LoadBE32(ref->hidden + 8);
  if (node == 0 || node >= t.paths.size()) return 0;
  return node;
}

OSErr RefPath(const FSRef* ref, std::string* path) {
  if (ref == nullptr) return paramErr;
  UInt32 node = RefNode(ref);
  if (node == 0) return nsvErr;
  NodeTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  *path = t.paths[node];
  return noErr;
}

void NodesRenamed(const std::string& from, const std::string& to) {
  NodeTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  std::string prefix = from == "/" ? from : from + "/";
  for (UInt32 node = 1; node < t.paths.size(); ++node) {
    std::string& p = t.paths[node];
    std::string moved;
    if (p == from) {
      moved = to;
    } else if (p.compare(0, prefix.size(), prefix) == 0) {
      moved = JoinPath(to, p.substr(prefix.size()));
    } else {
      continue;
    }
    auto it = t.byPath.find(p);
    if (it != t.byPath.end() && it->second == node) t.byPath.erase(it);
    p = moved;
    t.byPath[p] = node;
  }
}

void ResetNodes() {
  NodeTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.paths.assign(1, std::string());
  t.byPath.clear();
  t.run = NewRunNumber(t.run);
}

}  // namespace platform::files
