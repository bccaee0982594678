// The class library's exception: every failure inside an operation is thrown as one of these, carrying
// a 32-bit code, and caught at the operation's boundary, which returns the code's low 16 bits.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "System/MacTypes.h"

enum : ExceptionCode {
  err_NilPointer = 'nilP',
  err_AssertFailed = 'asrt',
};

class LException : public std::exception {
public:
  explicit LException(ExceptionCode inErr, ConstStringPtr inErrorString = nullptr);

  ExceptionCode GetErrorCode() const noexcept { return mErrorCode; }
  void SetErrorCode(ExceptionCode inErr) noexcept { mErrorCode = inErr; }
  // The optional text as a length-prefixed string (empty when none was given).
  ConstStringPtr GetErrorString() const noexcept { return mErrorString; }

  const char* what() const noexcept override;

private:
  ExceptionCode mErrorCode;
  Str255 mErrorString;
  std::string mWhat;
};

// Throws an LException with the code when the condition is false.
#define ThrowIfNot_(cond, code)                   \
  do {                                            \
    if (!(cond)) throw LException((code));        \
  } while (0)
#define ThrowIfNil_(ptr) ThrowIfNot_((ptr) != nullptr, err_NilPointer)
#define ThrowIfOSErr_(err)                        \
  do {                                            \
    OSErr tph_err_ = (err);                       \
    if (tph_err_ != noErr) throw LException(tph_err_); \
  } while (0)
#define ThrowIfOSStatus_(err)                     \
  do {                                            \
    OSStatus tph_err_ = (err);                    \
    if (tph_err_ != noErr) throw LException(tph_err_); \
  } while (0)
#define Throw_(code) throw LException((code))

// The boundary of an operation: runs its body and returns the body's result, or a code thrown inside as the
// 16-bit result (a failed allocation as "nilP").
template <class Body>
auto CatchAsResult(Body&& inBody) -> decltype(inBody()) {
  using Result = decltype(inBody());
  try {
    return inBody();
  } catch (const LException& error) {
    return static_cast<Result>(static_cast<SInt16>(error.GetErrorCode()));
  } catch (const std::bad_alloc&) {
    return static_cast<Result>(static_cast<SInt16>(err_NilPointer));
  }
}
