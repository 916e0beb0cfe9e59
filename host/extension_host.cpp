// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Loading an extension, its contexts, calls into it and event delivery.
#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

#include "host/runtime_state.h"

namespace velmora::host {

using detail::state;

// Appends to the history before calling the listener, so a listener that reads events() finds the
// event it was handed as the last entry.
void deliverEvent(Context& context, const StatusEvent& event) {
  context.events_.push_back(event);
  if (context.listener_) context.listener_(event);
}

// RTLD_NOW resolves every symbol the library uses at load, so an unresolved name makes dlopen fail
// here instead of during a later call; RTLD_LOCAL keeps its symbols out of the global namespace.
std::unique_ptr<Extension> Extension::load(const std::string& path) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw std::runtime_error(std::string("cannot load: ") + dlerror());
  auto initializer = reinterpret_cast<FREInitializer>(dlsym(library, "ExtInitializer"));
  auto finalizer = reinterpret_cast<FREFinalizer>(dlsym(library, "ExtFinalizer"));
  if (initializer == nullptr || finalizer == nullptr) {
    dlclose(library);
    throw std::runtime_error(path + " has no ExtInitializer or ExtFinalizer");
  }
  // library_ and finalizer_ are set before the initializer runs, so the throw below still destroys
  // the extension through the unique_ptr, which calls ExtFinalizer and dlclose.
  std::unique_ptr<Extension> extension(new Extension);
  extension->library_ = library;
  extension->finalizer_ = finalizer;
  initializer(&extension->extData_, &extension->contextInitializer_, &extension->contextFinalizer_);
  if (extension->contextInitializer_ == nullptr || extension->contextFinalizer_ == nullptr) {
    throw std::runtime_error(path + " handed over no context callbacks");
  }
  return extension;
}

// disposeContext erases the context it is given, so taking the back each time empties contexts_.
// ExtFinalizer runs only after every context finalizer, and dlclose comes last because all the
// callbacks live in the library.
Extension::~Extension() {
  while (!contexts_.empty()) disposeContext(*contexts_.back());
  if (finalizer_ != nullptr) finalizer_(extData_);
  dlclose(library_);
}

Context& Extension::createContext(const char* type) {
  std::unique_ptr<Context> context(new Context());
  {
    // takeHandles needs the mutex. The handle is registered in liveContexts before the initializer
    // sees it, so it is already live when the extension first gets it.
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    context->handle_ = reinterpret_cast<FREContext>(detail::takeHandles(1));
    state().liveContexts.emplace(context->handle_, context.get());
  }
  {
    detail::InExtensionCode inExtension;
    contextInitializer_(extData_, reinterpret_cast<const uint8_t*>(type), context->handle(),
                        &context->count_, &context->table_);
  }
  // Resetting the count to 0 keeps call() from indexing a null table. The context then has no
  // functions, and every call throws std::invalid_argument.
  if (context->count_ > 0 && context->table_ == nullptr) {
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    state().misuse.push_back("ContextInitializer: announced functions behind a null table");
    context->count_ = 0;
  }
  // The unique_ptr keeps the Context at a fixed address when the vector grows, so the returned
  // reference stays valid until disposeContext.
  contexts_.push_back(std::move(context));
  return *contexts_.back();
}

void Extension::disposeContext(Context& context) {
  // The finalizer runs while the handle is still live. Once it is erased, events still queued for
  // it are dropped by pumpEvents. Erasing from contexts_ destroys the Context, so the caller's
  // reference is dangling afterwards.
  contextFinalizer_(context.handle());
  std::lock_guard<std::recursive_mutex> lock(state().mutex);
  state().liveContexts.erase(context.handle());
  for (auto it = contexts_.begin(); it != contexts_.end(); ++it) {
    if (it->get() == &context) {
      contexts_.erase(it);
      break;
    }
  }
}

void* Extension::symbol(const char* name) const { return dlsym(library_, name); }

// Throws instead of returning null, so variable<T>() never dereferences a null address.
void* Extension::requireSymbol(const char* name) const {
  void* address = symbol(name);
  if (address == nullptr) throw std::runtime_error(std::string("no symbol ") + name);
  return address;
}

FREObject Context::call(const std::string& name, const std::vector<Value>& args) {
  const FRENamedFunction* entry = nullptr;
  // A linear search where the first matching name wins if the table repeats one. An entry with a
  // null function pointer is treated as missing.
  for (uint32_t i = 0; i < count_ && entry == nullptr; ++i) {
    if (std::strcmp(reinterpret_cast<const char*>(table_[i].name), name.c_str()) == 0) {
      entry = &table_[i];
    }
  }
  if (entry == nullptr || entry->function == nullptr) {
    throw std::invalid_argument("no function " + name + " in the table");
  }

  // The frame lives on this stack. state().frame points at it only from the publish below until
  // endCall clears it.
  detail::CallFrame frame;
  frame.context = this;
  frame.function = name;
  frame.values = &args;
  frame.thread = std::this_thread::get_id();
  std::vector<FREObject> argv;
  argv.reserve(args.size());
  {
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    // A nested call is recorded but still goes ahead.
    if (state().frame != nullptr) {
      state().misuse.push_back(name + ": called while " + state().frame->function + " runs");
    }
    // Example: with nextHandle at 0x10000 and three arguments, argv gets 0x10000 to 0x10002 and
    // nextHandle becomes 0x10004. position() maps 0x10001 back to argument 1. With no arguments,
    // no handle is used, but the counter still moves by one.
    frame.firstHandle = detail::takeHandles(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      argv.push_back(reinterpret_cast<FREObject>(frame.firstHandle + i));
    }
    // Every registered bitmap is locked before the frame is published, so an acquire is the only
    // way the extension gets a writable one.
    for (Bitmap* bitmap : state().bitmaps) bitmap->setWritable(false);
    state().frame = &frame;
  }
  // Whatever way the function ends, the host forgets the call and hands the
  // script its bitmaps back.
  auto endCall = [&](const char* problem) {
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    state().frame = nullptr;
    for (Bitmap* bitmap : state().bitmaps) bitmap->setWritable(true);
    if (problem != nullptr) state().misuse.push_back(name + ": " + problem);
    // A non-null acquired here means the extension never called FREReleaseBitmapData during this
    // call.
    if (frame.acquired != nullptr) {
      state().misuse.push_back(name + ": returned with a bitmap acquired");
    }
  };

  FREObject result = nullptr;
  try {
    detail::InExtensionCode inExtension;
    result = entry->function(handle(), entry->functionData, static_cast<uint32_t>(argv.size()),
                             argv.empty() ? nullptr : argv.data());
  } catch (...) {
    endCall("let an exception escape");
    throw;
  }
  // The runtime's rule is that a function returns the null object, so any other result is
  // recorded, though it is still handed back.
  endCall(result != nullptr ? "returned an object other than null" : nullptr);
  return result;
}

size_t pumpEvents() {
  std::deque<detail::QueuedEvent> queue;
  {
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    // The swap empties the shared queue in one step. Delivery then runs without the mutex, and any
    // event queued meanwhile waits for the next pump.
    queue.swap(state().queue);
  }
  size_t delivered = 0;
  for (auto& queued : queue) {
    Context* context = nullptr;
    {
      std::lock_guard<std::recursive_mutex> lock(state().mutex);
      // Each event's context is looked up afresh, so a listener that disposes of a context drops
      // that context's later events in this batch.
      const auto live = state().liveContexts.find(queued.context);
      if (live != state().liveContexts.end()) context = live->second;
    }
    if (context == nullptr) continue;
    deliverEvent(*context, queued.event);
    ++delivered;
  }
  return delivered;
}

size_t pendingEventCount() {
  std::lock_guard<std::recursive_mutex> lock(state().mutex);
  // Counts only events not yet swapped out by pumpEvents.
  return state().queue.size();
}

void setPixelGuard(bool on) {
  // Outside a call every bitmap is writable whichever way the guard is set.
  std::lock_guard<std::recursive_mutex> lock(state().mutex);
  state().guardPixels = on;
}

void setExtensionCodeHooks(ExtensionCodeHooks hooks) {
  std::lock_guard<std::recursive_mutex> lock(state().mutex);
  state().hooks = hooks;
}

const std::vector<OperationCall>& operations() { return state().operations; }
const std::vector<std::string>& misuse() { return state().misuse; }

void clearRecords() {
  // The event queue, live contexts and the frame in progress are left as they are.
  std::lock_guard<std::recursive_mutex> lock(state().mutex);
  state().operations.clear();
  state().misuse.clear();
}

}  // namespace velmora::host
