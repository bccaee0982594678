/*
 * Ties the shared Sample Dump dialog to its receive window and gives the transfer manager a
 * function that runs it.
 */
#include "Samplers/GUI/CXMidiSDSRxDLG.h"

#include "Samplers/Transfer/CAudioFileNetworkMngr.h"

CXMidiSDSRxDLG::CXMidiSDSRxDLG() : CXMidiSDSDLG(CFSTR("CXMidiSDSRxDLG"), kCXMidiSDSRxSignature) {}

bool CXMidiSDSRxDLG::ExecuteDialog(CMidiSDSRxTxPrms* ioPrms) { return Execute<CXMidiSDSRxDLG>(ioPrms); }

void CXMidiSDSRxDLG::InstallAsReceiveDialog() { CAudioFileNetworkMngr::SetReceiveDialog(&CXMidiSDSRxDLG::ExecuteDialog); }
