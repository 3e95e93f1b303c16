// Stand-in for the Android class: a package name and the application's context.
package android.content;

import orvanta.standin.CallLog;

public class Context {
  private final String packageName;
  private Context application;

  public Context(String packageName) { this.packageName = packageName; }

  public Context getApplicationContext() {
    CallLog.record("getApplicationContext()");
    if (application == null) application = new Context(packageName);
    return application;
  }

  public String getPackageName() {
    CallLog.record("getPackageName()");
    return packageName;
  }

  // For the other stand-ins, which must not add to the log.
  public String packageNameUnlogged() { return packageName; }

  @Override
  public String toString() { return "Context(" + packageName + ")"; }
}
