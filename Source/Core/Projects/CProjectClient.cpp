#include "Core/Projects/CProjectClient.h"

#include "Core/Projects/CProjectManager.h"

CProjectClient::CProjectClient() = default;

CProjectClient::~CProjectClient() { RemoveFromProjectManager(); }

SInt16 CProjectClient::AddToProjectManager(CProjectManager* inManager) {
  RemoveFromProjectManager();
  CProjectManager* manager = inManager != nullptr ? inManager : CProjectManager::GetProjectManager();
  mProjectManager = manager;
  if (manager != nullptr) manager->AddProjectClient(this);
  return 0;
}

SInt16 CProjectClient::RemoveFromProjectManager() {
  if (mProjectManager != nullptr) mProjectManager->RemoveProjectClient(this);
  mProjectManager = nullptr;
  return 0;
}

UInt32 CProjectClient::GetProjectClientIDCode() { return mIDCode; }

float CProjectClient::GetProjectVersion() { return mProjectVersion; }

SInt16 CProjectClient::ReadProjectData(CXStream*, UInt32*) { return 0; }

SInt16 CProjectClient::WriteProjectData(CXStream*, UInt32*) { return 0; }
