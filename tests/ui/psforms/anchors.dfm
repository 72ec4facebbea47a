object Anchored: TForm
  Caption = 'Anchors'
  ClientWidth = 320
  ClientHeight = 200
  object Memo1: TMemo
    Left = 8
    Top = 8
    Width = 304
    Height = 140
    Anchors = [akLeft, akTop, akRight, akBottom]
    Lines.Strings = (
      'left, top, right, bottom')
  end
  object Edit1: TEdit
    Left = 8
    Top = 164
    Width = 120
    Height = 22
    Anchors = [akLeft, akBottom]
    Text = 'left, bottom'
  end
  object OkButton: TButton
    Left = 152
    Top = 162
    Width = 75
    Height = 26
    Anchors = [akRight, akBottom]
    Caption = 'OK'
    Default = True
  end
  object CancelButton: TButton
    Left = 237
    Top = 162
    Width = 75
    Height = 26
    Anchors = [akRight, akBottom]
    Caption = 'Cancel'
    Cancel = True
  end
  object Label1: TLabel
    Left = 130
    Top = 60
    Width = 60
    Height = 16
    Anchors = []
    Caption = 'centred'
  end
end
