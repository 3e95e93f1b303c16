// Stand-in for the Android class: remembers the intents it was asked to start.
package android.app;

import android.content.Context;
import android.content.Intent;
import orvanta.standin.CallLog;

public class Activity extends Context {
  public Activity(String packageName) { super(packageName); }

  public void startActivity(Intent intent) { CallLog.record("startActivity(" + intent + ")"); }

  @Override
  public String toString() { return "Activity(" + packageNameUnlogged() + ")"; }
}
