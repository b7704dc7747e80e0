#pragma once

#include <memory>

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// Reads the pages of one view that declare no character set in the one they are written in.
// WebKit reads such a page in the default (Shift_JIS) as it arrives. Once the page's own bytes
// are all there, the detector looks at them; when they are in another Japanese character set or
// in UTF-8, those same bytes are shown once more, read in that one, at the page's address and in
// its place in the history. The page is never fetched again for it. A page that declares its
// character set is never looked at again, nor one whose server gives it rules in its headers
// (a second reading from the bytes would lose them), and no load is read again more than once.
//
// The reader keeps the view alive while it lives; once it is gone, it leaves no handler on the
// view and nothing it started reaches it.
class UnlabeledPages {
 public:
  explicit UnlabeledPages(WebKitWebView* view);
  ~UnlabeledPages();

  UnlabeledPages(const UnlabeledPages&) = delete;
  UnlabeledPages& operator=(const UnlabeledPages&) = delete;

 private:
  class Reader;
  std::unique_ptr<Reader> reader_;
};

}  // namespace brivane::engine
