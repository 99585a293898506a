// The internet built-ins: downloads to a file in the foreground or on a thread of
// their own (InetGet, also named URLDownloadToFile), the size of a URL's content,
// the proxies for HTTP and FTP, and Ping.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

int builtinHttpSetProxy(Engine& engine, VariantList& args, Variant& result);
int builtinFtpSetProxy(Engine& engine, VariantList& args, Variant& result);
int builtinInetGet(Engine& engine, VariantList& args, Variant& result);
int builtinInetGetSize(Engine& engine, VariantList& args, Variant& result);
int builtinPing(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
