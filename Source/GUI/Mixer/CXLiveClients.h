// The strips of one class that are alive, for the file dialogs' callbacks: an answer that comes after its
// strip went (a sheet closed with its window) reaches nothing. Main thread only.
#pragma once

#include <set>

#include "Core/Files/CXFileNavigationClient.h"

template <class T>
class CXLiveClients {
public:
  static void Add(const CXFileNavigationClient* inClient) { Clients().insert(inClient); }
  static void Remove(const CXFileNavigationClient* inClient) { Clients().erase(inClient); }
  // The strip of the client while it lives; null for any other.
  static T* Find(CXFileNavigationClient* inClient) {
    if (inClient == nullptr || Clients().count(inClient) == 0) return nullptr;
    return dynamic_cast<T*>(inClient);
  }

private:
  static std::set<const CXFileNavigationClient*>& Clients() {
    static std::set<const CXFileNavigationClient*> sClients;
    return sClients;
  }
};
