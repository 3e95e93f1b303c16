// Stand-in for the support library class: a content address under the app's own provider. Like
// the real one it refuses an authority that the app did not declare.
package android.support.v4.content;

import android.content.Context;
import android.net.Uri;
import java.io.File;
import orvanta.standin.CallLog;

public class FileProvider {
  public static Uri getUriForFile(Context context, String authority, File file) {
    CallLog.record("FileProvider.getUriForFile(" + context + ", " + authority + ", " + file.getPath() + ")");
    if (!authority.equals(context.packageNameUnlogged() + ".fileprovider"))
      throw new IllegalArgumentException("Failed to find configured root for authority " + authority);
    return new Uri("content://" + authority + "/pdf/" + file.getName());
  }
}
